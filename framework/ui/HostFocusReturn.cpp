// JUCE's X11 declarations (its window system and the X library it loads) are wanted here, before any JUCE header.
#if defined(__linux__) || defined(__FreeBSD__) || defined(__NetBSD__) || defined(__OpenBSD__)
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include "framework/ui/HostFocusReturn.h"

#include <vector>

namespace tovik
{

#if JUCE_LINUX || JUCE_BSD
namespace
{
/** The X window of the component's peer, or 0 when it has none. */
::Window windowOf (juce::Component& component)
{
    auto* peer = component.getPeer();
    return peer != nullptr ? static_cast<::Window> (reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle())) : 0;
}

/** The window of the top level (a child of the root) that holds the window. */
::Window topLevelOf (::Display* display, ::Window window)
{
    auto* x = juce::X11Symbols::getInstance();

    for (;;)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        if (x->xQueryTree (display, window, &root, &parent, &children, &count) == 0)
            return window;

        if (children != nullptr)
            x->xFree (children);

        if (parent == 0 || parent == root)
            return window;

        window = parent;
    }
}

/** Whether the window is `top` or lies inside it. */
bool liesIn (::Display* display, ::Window top, ::Window window)
{
    auto* x = juce::X11Symbols::getInstance();
    std::vector<::Window> toVisit { top };

    while (! toVisit.empty())
    {
        const auto next = toVisit.back();
        toVisit.pop_back();

        if (next == window)
            return true;

        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        if (x->xQueryTree (display, next, &root, &parent, &children, &count) != 0 && children != nullptr)
        {
            toVisit.insert (toVisit.end(), children, children + count);
            x->xFree (children);
        }
    }

    return false;
}

/** JUCE's X11 window system, if it runs with a display. */
juce::XWindowSystem* windowSystem()
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    return system != nullptr && system->getDisplay() != nullptr ? system : nullptr;
}
} // namespace
#endif

HostFocusReturn::HostFocusReturn (juce::Component& inEditor)
    : component (&inEditor)
{
   #if JUCE_LINUX || JUCE_BSD
    const auto window = windowOf (inEditor);
    auto* system = windowSystem();

    if (window == 0 || system == nullptr || system->isFocused (window))
        return;

    ::Window focused = 0;
    int revertTo = 0;
    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    juce::X11Symbols::getInstance()->xGetInputFocus (system->getDisplay(), &focused, &revertTo);

    if (focused != None && focused != PointerRoot)
        previousFocus = static_cast<juce::pointer_sized_uint> (focused);
   #endif
}

HostFocusReturn::~HostFocusReturn()
{
   #if JUCE_LINUX || JUCE_BSD
    auto* inEditor = component.getComponent();
    auto* system = windowSystem();

    if (previousFocus == 0 || inEditor == nullptr || system == nullptr)
        return;

    // Our window gone: X has handed the focus to its parent already.
    const auto window = windowOf (*inEditor);

    if (window == 0)
        return;

    auto* display = system->getDisplay();
    auto* x = juce::X11Symbols::getInstance();
    const auto previous = static_cast<::Window> (previousFocus);
    const juce::XWindowSystemUtilities::ScopedXLock xLock;

    // A request about a window that no longer exists is an X error, and a host that keeps Xlib's default handler
    // ends there. With the server grabbed no window comes or goes, so the remembered window is looked for first,
    // among the windows of the top level that holds ours (the host's window around the view).
    x->xGrabServer (display);

    // Only while ours still holds the focus: else the user has moved it since.
    if (system->isFocused (window) && liesIn (display, topLevelOf (display, window), previous))
    {
        XWindowAttributes attributes {};

        if (x->xGetWindowAttributes (display, previous, &attributes) != 0 && attributes.map_state == IsViewable)
            x->xSetInputFocus (display, previous, RevertToParent, CurrentTime);
    }

    x->xUngrabServer (display);
    x->xFlush (display);
   #endif
}

} // namespace tovik

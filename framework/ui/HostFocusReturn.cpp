// JUCE's X11 declarations (its window system and the X library it loads) are wanted here, before any JUCE header.
#if defined(__linux__) || defined(__FreeBSD__) || defined(__NetBSD__) || defined(__OpenBSD__)
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include "framework/ui/HostFocusReturn.h"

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

    // Our window gone: X has handed the focus to its parent already. Not ours any more: the user moved it.
    const auto window = windowOf (*inEditor);

    if (window == 0 || ! system->isFocused (window))
        return;

    auto* display = system->getDisplay();
    const auto previous = static_cast<::Window> (previousFocus);
    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    XWindowAttributes attributes {};

    // The focus only goes to a window that still exists and shows.
    if (juce::X11Symbols::getInstance()->xGetWindowAttributes (display, previous, &attributes) != 0
        && attributes.map_state == IsViewable)
    {
        juce::X11Symbols::getInstance()->xSetInputFocus (display, previous, RevertToParent, CurrentTime);
        juce::X11Symbols::getInstance()->xFlush (display);
    }
   #endif
}

} // namespace tovik

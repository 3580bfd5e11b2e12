/*
 * Gives a host window a keyboard-focus child the way GTK hosts do, over a separate X display
 * connection. The constructor opens the display and makes and maps a 1×1 input-only child at (-1,
 * -1) that listens for key, release and focus events. `isReady` should be checked first, because
 * the other calls use the display without checking it. `takeFocus` moves the X focus onto the
 * child, `hasFocus` and `describeFocus` report where the focus is, and `takeKeysReceived` drains
 * the child's queued events.
 */
#include "support/HostKeyWindow.h"

#include <algorithm>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace sylvane::test
{

struct HostKeyWindow::Connection
{
    Display* display = nullptr;
    Window host = 0;
    Window keys = 0;

    /** The windows from `window` up to the root, `window` first. */
    std::vector<Window> ancestry (Window window) const
    {
        std::vector<Window> chain;

        // The root is never added: the walk stops after the window whose parent is the root, when
        // a query fails, or at 0 or PointerRoot.
        while (window != 0 && window != PointerRoot)
        {
            chain.push_back (window);
            Window root = 0, parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;

            if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
                break;

            // Xlib allocates the child list; only the parent is needed, so it is freed straight
            // away.
            if (children != nullptr)
                XFree (children);

            if (parent == root)
                break;

            window = parent;
        }

        return chain;
    }

    Window focus() const
    {
        Window focused = 0;
        int revert = 0;
        XGetInputFocus (display, &focused, &revert);
        return focused;
    }
};

HostKeyWindow::HostKeyWindow (void* hostWindow)
    : connection (std::make_unique<Connection>())
{
    auto& c = *connection;
    c.display = XOpenDisplay (nullptr);
    // The native handle is the X window id carried in a pointer-sized value.
    c.host = static_cast<Window> (reinterpret_cast<juce::pointer_sized_uint> (hostWindow));

    // On failure `keys` stays 0, so `isReady` is false, and the destructor still closes any
    // display that did open.
    if (c.display == nullptr || c.host == 0)
        return;

    // Off the host window's visible area, like GTK's focus window: it takes no clicks and hides nothing.
    XSetWindowAttributes attributes {};
    attributes.event_mask = KeyPressMask | KeyReleaseMask | FocusChangeMask;
    c.keys = XCreateWindow (c.display, c.host, -1, -1, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent, CWEventMask,
                            &attributes);
    XMapWindow (c.display, c.keys);
    // Waits for the server so that the window exists and is mapped before anyone sets focus to it.
    XSync (c.display, False);
}

HostKeyWindow::~HostKeyWindow()
{
    if (connection->display == nullptr)
        return;

    if (connection->keys != 0)
        XDestroyWindow (connection->display, connection->keys);

    XCloseDisplay (connection->display);
}

bool HostKeyWindow::isReady() const noexcept
{
    return connection->display != nullptr && connection->keys != 0;
}

void HostKeyWindow::takeFocus()
{
    // If the child goes away, the focus reverts to the host window.
    XSetInputFocus (connection->display, connection->keys, RevertToParent, CurrentTime);
    XSync (connection->display, False);
}

bool HostKeyWindow::hasFocus() const
{
    return connection->focus() == connection->keys;
}

juce::String HostKeyWindow::describeFocus() const
{
    const auto& c = *connection;
    const auto focused = c.focus();
    const auto name = "window 0x" + juce::String::toHexString (static_cast<juce::int64> (focused));

    // Checked before the host and ancestry cases, so that the child is never reported as the
    // host's focus.
    if (focused == c.keys)
        return "the host's focus window";

    if (focused == PointerRoot || focused == None)
        return "no window (" + juce::String (focused == None ? "None" : "PointerRoot") + ")";

    if (focused == c.host)
        return "the host's top-level window itself";

    const auto chain = c.ancestry (focused);

    if (std::find (chain.begin(), chain.end(), c.host) != chain.end())
        return name + ", inside the plug-in's view in the host window";

    return name + ", outside the host window";
}

std::vector<unsigned long> HostKeyWindow::takeKeysReceived()
{
    std::vector<unsigned long> keys;
    auto& c = *connection;
    // Flushes output and waits for the server, so that every key event already delivered is in the
    // local queue.
    XSync (c.display, False);
    XEvent event {};

    // Index 0 gives the unshifted symbol of each key.
    while (XCheckTypedWindowEvent (c.display, c.keys, KeyPress, &event))
        keys.push_back (XLookupKeysym (&event.xkey, 0));

    // The releases and focus changes are not counted; drop them.
    while (XCheckWindowEvent (c.display, c.keys, KeyReleaseMask | FocusChangeMask, &event))
    {
    }

    return keys;
}

} // namespace sylvane::test

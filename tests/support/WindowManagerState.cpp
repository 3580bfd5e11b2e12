/*
 * Reads the WM_STATE property of an X window over a connection of its own and reports whether its
 * first value is NormalState, freeing the reply and closing the connection on each path.
 */
#include "support/WindowManagerState.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>

namespace sylvane::test
{

bool isShownByTheWindowManager (void* window)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    bool normal = false;
    const auto wmState = XInternAtom (display, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;

    // Only a reply of type WM_STATE, in 32-bit format and with at least one item, is read; a
    // missing property or a failed request leaves the answer false.
    if (XGetWindowProperty (display, static_cast<Window> (reinterpret_cast<uintptr_t> (window)), wmState, 0, 2, False,
                            wmState, &type, &format, &items, &remaining, &data) == Success
        && data != nullptr && type == wmState && format == 32 && items > 0)
        normal = reinterpret_cast<const long*> (data)[0] == NormalState;

    if (data != nullptr)
        XFree (data);

    XCloseDisplay (display);
    return normal;
}

} // namespace sylvane::test

/*
 * Drives an X server as a user would, for window tests: XTest fakes pointer motion, button and key
 * events at points given relative to a window, and the driver reads back what followed. One
 * Connection holds the display, a problem text when setup fails, and the _NET_ACTIVE_WINDOW
 * requests seen on the root, each stored with the requester's ancestry. Each pointer call turns
 * the window point into screen coordinates and sends the event under one server grab, then records
 * a lastEvent description for failure messages. Errors about windows that vanished are trapped and
 * turn into empty results.
 */
#include "support/XTestDriver.h"

#include <juce_events/juce_events.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace sylvane::test
{
namespace
{
// Written by recordXError; each ErrorTrap zeroes it on entry, so it holds the latest error code
// since the newest trap began.
int xErrorCode = 0;

int recordXError (Display*, XErrorEvent* event)
{
    // Only the latest code is kept; an earlier error inside the same trap is overwritten.
    xErrorCode = event->error_code;
    return 0;
}

/** Records X errors instead of letting Xlib's handler end the process, for requests about windows that another
    client may have destroyed meanwhile. */
class ErrorTrap
{
public:
    explicit ErrorTrap (Display* d) : display (d)
    {
        // Waiting for all earlier replies before the handler is installed keeps errors from
        // earlier requests out of this trap.
        XSync (display, False);
        xErrorCode = 0;
        previous = XSetErrorHandler (recordXError);
    }

    ~ErrorTrap()
    {
        // Syncing before the old handler returns makes errors from requests made during the trap
        // arrive while recordXError still receives them.
        XSync (display, False);
        XSetErrorHandler (previous);
    }

    bool failed()
    {
        // Errors arrive asynchronously, so the sync waits for the server to answer every request
        // so far before the code is checked.
        XSync (display, False);
        return xErrorCode != 0;
    }

private:
    Display* display;
    XErrorHandler previous = nullptr;
};

/** While it lives the X server serves no other client: no window manager moves a window between reading where the
    window is and an event sent there. */
class ServerGrab
{
public:
    // The destructor's sync makes sure the ungrab has reached the server before the caller goes
    // on, so other clients are served again.
    explicit ServerGrab (Display* d) : display (d) { XGrabServer (display); }

    ~ServerGrab()
    {
        XUngrabServer (display);
        XSync (display, False);
    }

private:
    Display* display;
};

Window asWindow (void* handle)
{
    // The handle carries an X window id in its pointer bits and is read back as an integer of
    // pointer size.
    return static_cast<Window> (reinterpret_cast<juce::pointer_sized_uint> (handle));
}

juce::String hex (Window window)
{
    return "0x" + juce::String::toHexString (static_cast<juce::int64> (window));
}

/** The windows from `window` up to the root's child, `window` first; empty for a window that is gone. */
std::vector<Window> ancestry (Display* display, Window window)
{
    std::vector<Window> chain;
    ErrorTrap trap (display);

    // Walks parent links upward and stops once the parent is the root, so the root itself is never
    // in the chain; a window of 0 or PointerRoot gives an empty chain.
    while (window != 0 && window != PointerRoot)
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;

        // A failed query, such as for a destroyed window, returns an empty chain at once rather
        // than a partial one.
        if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
            return {};

        if (children != nullptr)
            XFree (children);

        chain.push_back (window);

        if (parent == root)
            break;

        window = parent;
    }

    // Any error trapped during the walk discards the chain, so callers get the whole ancestry or
    // nothing.
    return trap.failed() ? std::vector<Window>() : chain;
}

bool isStrictlyInside (const std::vector<Window>& chain, Window outer)
{
    // True when the chain passes through outer without starting at it: {child, frame, outer} gives
    // true, {outer, frame} gives false.
    return ! chain.empty() && chain.front() != outer && std::find (chain.begin(), chain.end(), outer) != chain.end();
}

int shift (unsigned long mask)
{
    int bits = 0;

    // Counts trailing zero bits: 0xff00 gives 8, and a zero mask gives 0.
    while (mask != 0 && (mask & 1) == 0)
    {
        mask >>= 1;
        ++bits;
    }

    return bits;
}

juce::uint8 channel (unsigned long pixel, unsigned long mask)
{
    const auto value = (pixel & mask) >> shift (mask);
    const auto maximum = mask >> shift (mask);
    // Scales the masked field to 0..255 with rounding: in a 5-bit field 31 gives (31·255+15)/31 =
    // 255 and 16 gives (4080+15)/31 = 132; a zero mask gives 0.
    return static_cast<juce::uint8> (maximum == 0 ? 0 : (value * 255 + maximum / 2) / maximum);
}
} // namespace

//==============================================================================
struct XTestDriver::Connection
{
    Display* display = nullptr;
    juce::String problem;
    // Interned once in the constructor; readEvents keeps only client messages of this type.
    Atom activeWindowMessage = None;

    /** For each activation request received, the requesting window and its ancestors when it was read. */
    std::vector<std::vector<Window>> activationRequests;
    // A readable account of the last input sent, which lastEvent() returns behind "the ".
    juce::String lastEvent = "no event";

    Window root() const { return DefaultRootWindow (display); }

    /** Reads the events that arrived on this connection, keeping the activation requests. */
    void readEvents()
    {
        // Drains the queue without blocking; every event other than an activation request, such as
        // the substructure notifications the root selection brings, is dropped.
        while (XPending (display) > 0)
        {
            XEvent event {};
            XNextEvent (display, &event);

            // The ancestry is read when the message is processed, not when it was sent; a
            // requester that is gone by then is stored as an empty chain, which isStrictlyInside
            // never matches.
            if (event.type == ClientMessage && event.xclient.message_type == activeWindowMessage)
                activationRequests.push_back (ancestry (display, event.xclient.window));
        }
    }

    /** The deepest window under the pointer. */
    Window windowUnderPointer() const
    {
        Window window = root(), rootReturn = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int mask = 0;

        // Descends from the root while XQueryPointer reports a child, so the result is the
        // innermost window under the pointer, or the root when it is over none.
        while (XQueryPointer (display, window, &rootReturn, &child, &rootX, &rootY, &x, &y, &mask) && child != 0)
            window = child;

        return window;
    }

    /** Where a point of a window is on screen now, or nothing when the window is gone. */
    std::optional<juce::Point<int>> onScreen (WindowPoint point) const
    {
        ErrorTrap trap (display);
        int x = 0, y = 0;
        Window child = 0;
        const auto sameScreen = XTranslateCoordinates (display, asWindow (point.window), root(), point.position.x,
                                                       point.position.y, &x, &y, &child);

        // XTranslateCoordinates returns false when the window is on another screen than the
        // default root, which counts as not on screen.
        if (trap.failed() || ! sameScreen)
            return {};

        return juce::Point<int> { x, y };
    }
};

XTestDriver::XTestDriver()
    : connection (std::make_unique<Connection>())
{
    auto& c = *connection;
    // XOpenDisplay(nullptr) uses DISPLAY; when it fails only the problem text is set, and isReady
    // reports false.
    c.display = XOpenDisplay (nullptr);

    if (c.display == nullptr)
    {
        c.problem = "cannot open the X display (DISPLAY is \"" + juce::SystemStats::getEnvironmentVariable ("DISPLAY", {})
                  + "\"): run the test under xvfb-run with a window manager, as ./build.sh test does";
        return;
    }

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    // A missing XTest extension is recorded as the problem, but the connection stays open, so
    // hasWindowManager and the read-back calls still have a display.
    if (! XTestQueryExtension (c.display, &eventBase, &errorBase, &major, &minor))
        c.problem = "the X display has no XTest extension";

    // Activation requests are sent to the root window for those who watch its children.
    c.activeWindowMessage = XInternAtom (c.display, "_NET_ACTIVE_WINDOW", False);
    XSelectInput (c.display, c.root(), SubstructureNotifyMask);
    // The sync makes the selection take effect before the constructor returns, so requests sent
    // after construction are not missed.
    XSync (c.display, False);
}

XTestDriver::~XTestDriver()
{
    if (connection->display != nullptr)
        XCloseDisplay (connection->display);
}

bool XTestDriver::isReady() const noexcept
{
    return connection->display != nullptr && connection->problem.isEmpty();
}

juce::String XTestDriver::problem() const
{
    return connection->problem;
}

bool XTestDriver::hasWindowManager() const
{
    auto* display = connection->display;

    if (display == nullptr)
        return false;

    // Only one client may redirect the root's children: if we can, nobody manages the windows.
    bool managed = false;

    {
        ErrorTrap trap (display);
        XSelectInput (display, connection->root(), SubstructureNotifyMask | SubstructureRedirectMask);
        // Only BadAccess means another client holds the redirect; any other error is not taken as
        // a window manager.
        managed = trap.failed() && xErrorCode == BadAccess;
    }

    // A refused selection left the old one in place; a granted one is taken back.
    XSelectInput (display, connection->root(), SubstructureNotifyMask);
    XSync (display, False);
    return managed;
}

//==============================================================================
bool XTestDriver::aimPointerAt (WindowPoint point, const char* event, int button)
{
    auto& c = *connection;
    const auto screen = c.onScreen (point);
    auto description = juce::String (event) + (button > 0 ? " of button " + juce::String (button) : juce::String())
                     + " at " + point.position.toString() + " of window " + hex (asWindow (point.window));

    if (! screen.has_value())
    {
        c.lastEvent = description + ", which was gone: nothing sent";
        return false;
    }

    // Screen -1 means the pointer's current screen; the motion is in absolute root coordinates.
    XTestFakeMotionEvent (c.display, -1, screen->x, screen->y, CurrentTime);
    // The window under the pointer is read after the motion, while the grab still holds, so it
    // shows where a following button event lands.
    c.lastEvent = description + ", (" + screen->toString() + ") on screen, over window " + hex (c.windowUnderPointer());
    return true;
}

void XTestDriver::moveTo (WindowPoint point)
{
    // The grab lasts until the call returns, covering the position lookup and the fake event
    // together.
    const ServerGrab grab (connection->display);
    aimPointerAt (point, "move", 0);
}

void XTestDriver::press (WindowPoint point, int button)
{
    const ServerGrab grab (connection->display);

    // No button event is sent when the window is gone, so a press never lands on whatever now lies
    // at that point.
    if (aimPointerAt (point, "press", button))
        XTestFakeButtonEvent (connection->display, static_cast<unsigned int> (button), True, CurrentTime);
}

void XTestDriver::release (WindowPoint point, int button)
{
    const ServerGrab grab (connection->display);

    if (aimPointerAt (point, "release", button))
        XTestFakeButtonEvent (connection->display, static_cast<unsigned int> (button), False, CurrentTime);
}

void XTestDriver::click (WindowPoint point, int button)
{
    const ServerGrab grab (connection->display);

    if (aimPointerAt (point, "press and release", button))
    {
        // Press and release go out under one grab, so no other client can act between them.
        XTestFakeButtonEvent (connection->display, static_cast<unsigned int> (button), True, CurrentTime);
        XTestFakeButtonEvent (connection->display, static_cast<unsigned int> (button), False, CurrentTime);
    }
}

void XTestDriver::drag (WindowPoint from, juce::Point<int> to, int steps, int button)
{
    press (from, button);

    // Intermediate points lie on a straight line: 4 steps from (0,0) to (40,20) pass (10,5),
    // (20,10) and (30,15); with steps of 1 or less only the press and release are sent. Each move
    // takes its own grab.
    for (int i = 1; i < steps; ++i)
    {
        const auto t = static_cast<float> (i) / static_cast<float> (steps);
        moveTo ({ from.window, from.position + ((to - from.position).toFloat() * t).roundToInt() });
    }

    // to is in the start window's coordinates, like from.position.
    release ({ from.window, to }, button);
    connection->lastEvent = "drag of button " + juce::String (button) + " from " + from.position.toString() + " to "
                          + to.toString() + " of window " + hex (asWindow (from.window)) + ", ending with the "
                          + connection->lastEvent;
}

void XTestDriver::keyEvent (unsigned long keySymbol, bool down)
{
    // XKeysymToKeycode gives 0 when the current keyboard map has no key for the symbol.
    const auto code = XKeysymToKeycode (connection->display, static_cast<KeySym> (keySymbol));
    XTestFakeKeyEvent (connection->display, code, down ? True : False, CurrentTime);
}

void XTestDriver::pressKey (unsigned long keySymbol, std::initializer_list<unsigned long> modifierKeySymbols)
{
    auto* display = connection->display;

    // Modifiers go down in the order given before the key and come up after it, in the same order.
    for (auto modifier : modifierKeySymbols)
        keyEvent (modifier, true);

    keyEvent (keySymbol, true);
    keyEvent (keySymbol, false);

    for (auto modifier : modifierKeySymbols)
        keyEvent (modifier, false);

    // The sync makes the fake keys reach the server before the focus is read for the description.
    XSync (display, False);

    Window focused = 0;
    int revert = 0;
    XGetInputFocus (display, &focused, &revert);
    connection->lastEvent = "key 0x" + juce::String::toHexString (static_cast<juce::int64> (keySymbol))
                          + (modifierKeySymbols.size() > 0 ? " with modifiers" : "") + ", with the focus on window "
                          + hex (focused) + " and the pointer over window " + hex (connection->windowUnderPointer());
}

juce::String XTestDriver::lastEvent() const
{
    return "the " + connection->lastEvent;
}

//==============================================================================
int XTestDriver::pressesHandledInside (void* window)
{
    auto& c = *connection;
    // The sync brings in every event caused by requests so far before the queue is read.
    XSync (c.display, False);
    c.readEvents();
    // Counts requests from windows strictly below window; a request from window itself does not
    // count.
    return static_cast<int> (std::count_if (c.activationRequests.begin(), c.activationRequests.end(),
                                            [window] (const auto& chain) { return isStrictlyInside (chain, asWindow (window)); }));
}

bool XTestDriver::focusIsOnAPeerInside (void* window)
{
    auto& c = *connection;
    XSync (c.display, False);
    c.readEvents();

    Window focused = 0;
    int revert = 0;
    XGetInputFocus (c.display, &focused, &revert);

    // No focus, or focus that follows the pointer, never counts as a peer inside window.
    if (focused == None || focused == PointerRoot)
        return false;

    const auto chain = ancestry (c.display, focused);

    // True when some request came from a window strictly inside window and that requester is the
    // focused window or one of its ancestors.
    return std::any_of (c.activationRequests.begin(), c.activationRequests.end(), [&] (const auto& requester)
    {
        return isStrictlyInside (requester, asWindow (window))
            && std::find (chain.begin(), chain.end(), requester.front()) != chain.end();
    });
}

juce::Image XTestDriver::grab (void* window, juce::Rectangle<int> area) const
{
    auto* display = connection->display;
    const ServerGrab serverGrab (display);
    // The origin is read under the same grab as the capture, so the picture is taken where the
    // window was measured.
    const auto origin = connection->onScreen ({ window, {} });

    if (! origin.has_value())
        return {};

    // The area, relative to the window, moves to screen coordinates and is clipped to the default
    // screen: area (0,0,50,50) of a window at (1900,10) on a 1920-wide screen keeps 20 columns.
    const auto onScreen = (area + *origin).getIntersection ({ DisplayWidth (display, DefaultScreen (display)),
                                                               DisplayHeight (display, DefaultScreen (display)) });

    if (onScreen.isEmpty())
        return {};

    // Reads from the root, so the capture shows whatever lies on top at those pixels.
    auto* image = XGetImage (display, connection->root(), onScreen.getX(), onScreen.getY(),
                             static_cast<unsigned int> (onScreen.getWidth()), static_cast<unsigned int> (onScreen.getHeight()),
                             AllPlanes, ZPixmap);

    if (image == nullptr)
        return {};

    juce::Image result (juce::Image::RGB, onScreen.getWidth(), onScreen.getHeight(), false);

    {
        const juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < onScreen.getHeight(); ++y)
        {
            for (int x = 0; x < onScreen.getWidth(); ++x)
            {
                // XGetPixel decodes the server's depth and byte order; channel then rescales each
                // field by its mask, and alpha is never read.
                const auto p = XGetPixel (image, x, y);
                pixels.setPixelColour (x, y, juce::Colour (channel (p, image->red_mask),
                                                           channel (p, image->green_mask),
                                                           channel (p, image->blue_mask)));
            }
        }
    }

    XDestroyImage (image);
    return result;
}

juce::Colour XTestDriver::pixelAt (WindowPoint point) const
{
    // Grabs a one-pixel area; a window that is gone or a point off screen gives a default
    // juce::Colour.
    const auto image = grab (point.window, { point.position.x, point.position.y, 1, 1 });
    return image.isValid() ? image.getPixelAt (0, 0) : juce::Colour();
}

} // namespace sylvane::test

#include "support/XTestDriver.h"

#include <juce_events/juce_events.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace sylvane::test
{
namespace
{
// Long enough for a receiver in this process to read and handle an event.
constexpr int eventSettleMs = 30;

int xErrorCode = 0;

int recordXError (Display*, XErrorEvent* event)
{
    xErrorCode = event->error_code;
    return 0;
}

int shift (unsigned long mask)
{
    int bits = 0;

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
    return static_cast<juce::uint8> (maximum == 0 ? 0 : (value * 255 + maximum / 2) / maximum);
}
} // namespace

bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return condition();

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}

void pumpFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

//==============================================================================
struct XTestDriver::Connection
{
    Display* display = nullptr;
    juce::String problem;
};

XTestDriver::XTestDriver()
    : connection (std::make_unique<Connection>())
{
    auto& c = *connection;
    c.display = XOpenDisplay (nullptr);

    if (c.display == nullptr)
    {
        c.problem = "cannot open the X display (DISPLAY is \"" + juce::SystemStats::getEnvironmentVariable ("DISPLAY", {})
                  + "\"): run the test under xvfb-run with a window manager, as ./build.sh test does";
        return;
    }

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    if (! XTestQueryExtension (c.display, &eventBase, &errorBase, &major, &minor))
        c.problem = "the X display has no XTest extension";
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

    // Only one client may redirect the root's substructure: if we can, nobody
    // manages the windows.
    XSync (display, False);
    xErrorCode = 0;
    auto* previous = XSetErrorHandler (recordXError);
    const auto root = DefaultRootWindow (display);
    XSelectInput (display, root, SubstructureRedirectMask);
    XSync (display, False);
    const bool managed = xErrorCode == BadAccess;

    if (! managed)
    {
        XSelectInput (display, root, NoEventMask);
        XSync (display, False);
    }

    XSetErrorHandler (previous);
    return managed;
}

//==============================================================================
void XTestDriver::flush()
{
    XSync (connection->display, False);
}

void XTestDriver::moveTo (juce::Point<int> screen)
{
    XTestFakeMotionEvent (connection->display, -1, screen.x, screen.y, CurrentTime);
    flush();
}

void XTestDriver::pressButton (int button)
{
    XTestFakeButtonEvent (connection->display, static_cast<unsigned int> (button), True, CurrentTime);
    flush();
}

void XTestDriver::releaseButton (int button)
{
    XTestFakeButtonEvent (connection->display, static_cast<unsigned int> (button), False, CurrentTime);
    flush();
}

void XTestDriver::click (juce::Point<int> screen, int button)
{
    moveTo (screen);
    pumpFor (eventSettleMs);
    pressButton (button);
    pumpFor (eventSettleMs);
    releaseButton (button);
    pumpFor (eventSettleMs);
}

void XTestDriver::drag (juce::Point<int> from, juce::Point<int> to, int steps, int button)
{
    moveTo (from);
    pumpFor (eventSettleMs);
    pressButton (button);
    pumpFor (eventSettleMs);

    for (int i = 1; i <= steps; ++i)
    {
        const auto t = static_cast<float> (i) / static_cast<float> (steps);
        moveTo (from + ((to - from).toFloat() * t).roundToInt());
        pumpFor (eventSettleMs);
    }

    releaseButton (button);
    pumpFor (eventSettleMs);
}

void XTestDriver::keyEvent (unsigned long keySymbol, bool down)
{
    const auto code = XKeysymToKeycode (connection->display, static_cast<KeySym> (keySymbol));
    XTestFakeKeyEvent (connection->display, code, down ? True : False, CurrentTime);
    flush();
}

void XTestDriver::pressKey (unsigned long keySymbol, std::initializer_list<unsigned long> modifierKeySymbols)
{
    for (auto modifier : modifierKeySymbols)
        keyEvent (modifier, true);

    keyEvent (keySymbol, true);
    pumpFor (eventSettleMs);
    keyEvent (keySymbol, false);

    for (auto modifier : modifierKeySymbols)
        keyEvent (modifier, false);

    pumpFor (eventSettleMs);
}

//==============================================================================
juce::Point<int> XTestDriver::screenPositionOf (void* nativeWindow) const
{
    auto* display = connection->display;
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates (display, static_cast<Window> (reinterpret_cast<juce::pointer_sized_uint> (nativeWindow)),
                           DefaultRootWindow (display), 0, 0, &x, &y, &child);
    return { x, y };
}

juce::Image XTestDriver::grab (juce::Rectangle<int> screenArea) const
{
    auto* display = connection->display;
    const auto area = screenArea.getIntersection ({ DisplayWidth (display, DefaultScreen (display)),
                                                    DisplayHeight (display, DefaultScreen (display)) });

    if (area.isEmpty())
        return {};

    auto* image = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                             static_cast<unsigned int> (area.getWidth()), static_cast<unsigned int> (area.getHeight()),
                             AllPlanes, ZPixmap);

    if (image == nullptr)
        return {};

    juce::Image result (juce::Image::RGB, area.getWidth(), area.getHeight(), false);

    {
        const juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < area.getHeight(); ++y)
        {
            for (int x = 0; x < area.getWidth(); ++x)
            {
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

juce::Colour XTestDriver::pixelAt (juce::Point<int> screen) const
{
    const auto image = grab ({ screen.x, screen.y, 1, 1 });
    return image.isValid() ? image.getPixelAt (0, 0) : juce::Colour();
}

} // namespace sylvane::test

#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>

namespace sylvane::test
{

/** Pumps JUCE's message loop (the host's run loop, which also serves a loaded
    plug-in's window events) until the condition holds or the time is up.
    Returns whether the condition held. Call on the message thread. */
bool pumpUntil (const std::function<bool()>& condition, int timeoutMs);

/** Pumps JUCE's message loop for the given time. */
void pumpFor (int milliseconds);

/** X key symbols for XTestDriver::pressKey, so tests need not include X11's
    headers (whose macros clash with JUCE's names). */
namespace XKeys
{
    constexpr unsigned long space = 0x0020, tab = 0xff09, returnKey = 0xff0d, escape = 0xff1b,
                            backspace = 0xff08, deleteKey = 0xffff,
                            left = 0xff51, up = 0xff52, right = 0xff53, down = 0xff54,
                            shift = 0xffe1, control = 0xffe3, alt = 0xffe9;
} // namespace XKeys

/** Drives the X display like a user: real pointer and key events sent through the
    XTest extension go through the X server to whichever window lies under the
    pointer or holds the focus, exactly as a person's would; pixels are read back
    from the root window, so they show what is on screen, including windows that
    other X clients (a hosted plug-in's view) own.

    Opens its own connection to $DISPLAY. Coordinates are screen pixels (the
    display's scale is 1 under Xvfb). Events are sent and flushed; pump the
    message loop afterwards so the receivers handle them. */
class XTestDriver
{
public:
    XTestDriver();
    ~XTestDriver();

    /** Whether the display could be opened and offers XTest. */
    [[nodiscard]] bool isReady() const noexcept;

    /** Why the driver is not ready, for the test's failure message. */
    [[nodiscard]] juce::String problem() const;

    /** Whether a window manager runs on the display (it holds the root window's
        substructure redirection). JUCE's top-level windows need one. */
    [[nodiscard]] bool hasWindowManager() const;

    //==============================================================================
    /** Moves the pointer to the screen position. */
    void moveTo (juce::Point<int> screen);

    /** Presses or releases a pointer button (1 left, 2 middle, 3 right). */
    void pressButton (int button = 1);
    void releaseButton (int button = 1);

    /** Moves to the position, then presses and releases the button, pumping the
        message loop between steps so each event is handled in order. */
    void click (juce::Point<int> screen, int button = 1);

    /** Presses at one position, moves in steps to the other and releases there. */
    void drag (juce::Point<int> from, juce::Point<int> to, int steps = 8, int button = 1);

    /** Presses and releases the key of an X key symbol (see XKeys below),
        holding the modifier key symbols down around it. The X server sends it to
        the window with the input focus: a click on a plug-in's view gives it. */
    void pressKey (unsigned long keySymbol, std::initializer_list<unsigned long> modifierKeySymbols = {});

    //==============================================================================
    /** Where a window's top-left corner is on screen, as the X server has it (a
        component peer's native handle). A window manager's frame moves a
        top-level window after JUCE placed it, and JUCE may not know by how much:
        aim events by this. */
    [[nodiscard]] juce::Point<int> screenPositionOf (void* nativeWindow) const;

    /** Reads the screen area from the root window as an RGB image. */
    [[nodiscard]] juce::Image grab (juce::Rectangle<int> screenArea) const;

    /** Reads one screen pixel from the root window. */
    [[nodiscard]] juce::Colour pixelAt (juce::Point<int> screen) const;

private:
    void keyEvent (unsigned long keySymbol, bool down);
    void flush();

    struct Connection;
    std::unique_ptr<Connection> connection;
};

} // namespace sylvane::test

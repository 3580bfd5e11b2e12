#pragma once

#include "support/Await.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>

namespace sylvane::test
{

/** X key symbols for XTestDriver::pressKey, so tests need not include X11's
    headers (whose macros clash with JUCE's names). */
namespace XKeys
{
    constexpr unsigned long space = 0x0020, tab = 0xff09, returnKey = 0xff0d, escape = 0xff1b,
                            backspace = 0xff08, deleteKey = 0xffff,
                            left = 0xff51, up = 0xff52, right = 0xff53, down = 0xff54,
                            shift = 0xffe1, control = 0xffe3, alt = 0xffe9;
} // namespace XKeys

/** A point in an X window's own pixels. The window is a component peer's native
    handle (or any X window of the display). */
struct WindowPoint
{
    void* window = nullptr;
    juce::Point<int> position;

    WindowPoint operator+ (juce::Point<int> offset) const { return { window, position + offset }; }
};

/** Drives the X display like a user: real pointer and key events sent through the
    XTest extension go through the X server to whichever window lies under the
    pointer or holds the focus, as a person's would; pixels are read back from the
    root window, so they show what is on screen, including windows that other X
    clients (a hosted plug-in's view) own.

    Events and reads are aimed at a point of a window, not of the screen: the
    window's place on screen is read and the event sent there while the X server
    serves no other client, so a window that another client (a window manager)
    moves meanwhile still gets the event where it was aimed.

    Opens its own connection to $DISPLAY. Events are sent and flushed: pump the
    message loop afterwards so the receivers handle them, and wait for what they
    do with awaitEffect(). */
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
    /** Moves the pointer to the point. */
    void moveTo (WindowPoint point);

    /** Moves the pointer to the point and presses or releases a pointer button
        there (1 left, 2 middle, 3 right). */
    void press (WindowPoint point, int button = 1);
    void release (WindowPoint point, int button = 1);

    /** Moves to the point, then presses and releases the button there, all while
        the server serves no other client: whoever handles the press finds the
        release behind it. */
    void click (WindowPoint point, int button = 1);

    /** Presses at one point, moves in steps to another of the same window and
        releases there. */
    void drag (WindowPoint from, juce::Point<int> to, int steps = 8, int button = 1);

    /** Presses and releases the key of an X key symbol (see XKeys above),
        holding the modifier key symbols down around it. The X server sends it to
        the window with the input focus, or to the window under the pointer when
        that lies inside the focused one. */
    void pressKey (unsigned long keySymbol, std::initializer_list<unsigned long> modifierKeySymbols = {});

    /** The last event sent, where it was aimed and which window lay under the
        pointer then, for a failure message. */
    [[nodiscard]] juce::String lastEvent() const;

    //==============================================================================
    /** How many mouse presses JUCE windows inside the window (not the window
        itself) have handled since the driver was made. A JUCE window asks the
        window manager to activate it as it handles each press (a
        _NET_ACTIVE_WINDOW message to the root window), once it has done with the
        keyboard focus and before its components see the press; those messages
        are counted. The rest of the press's handling, and a release the X server
        queued behind it, ran by the time the count is read on the thread that
        runs that window's events. */
    [[nodiscard]] int pressesHandledInside (void* window);

    /** Whether the X input focus lies on a JUCE window inside the window: one
        that has handled a press (see pressesHandledInside), such as a hosted
        plug-in's view, or a window inside that one. */
    [[nodiscard]] bool focusIsOnAPeerInside (void* window);

    /** Reads an area of a window, in the window's own pixels, from the screen as an
        RGB image; the parts off the screen are left out. */
    [[nodiscard]] juce::Image grab (void* window, juce::Rectangle<int> area) const;

    /** Reads one pixel of a window from the screen. */
    [[nodiscard]] juce::Colour pixelAt (WindowPoint point) const;

private:
    /** Moves the pointer to the point; false when the window is gone. Call with the server grabbed. */
    bool aimPointerAt (WindowPoint point, const char* event, int button);
    void keyEvent (unsigned long keySymbol, bool down);

    struct Connection;
    std::unique_ptr<Connection> connection;
};

} // namespace sylvane::test

#pragma once

namespace sylvane::test
{

/** Whether an X window manager has taken the top-level X window in and shows it: the window's WM_STATE, which only
    the window manager writes, says Normal. A client's map request goes to the window manager, so a window is taken
    in some time after the client shows it. A state change the client asks for before then (a minimise) reaches the
    manager while it is still taking the window in, and twm, for one, then leaves the window on the screen with a
    WM_STATE of Iconic, so a later map (JUCE's restore) does nothing. Opens its own connection to $DISPLAY; false
    when it cannot. */
bool isShownByTheWindowManager (void* window);

} // namespace sylvane::test

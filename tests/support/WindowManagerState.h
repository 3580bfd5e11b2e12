#pragma once

namespace sylvane::test
{

/** Whether an X window manager has taken the top-level X window in and shows it: the window's WM_STATE, which only
    the window manager writes, says Normal. A client's map request reaches the window manager first, so a window is
    taken in some time after the client shows it; a state change the client asks for before then (a minimise) finds
    a window the manager does not know yet, and twm, for one, handles it only in part: it leaves the window on the
    screen with a WM_STATE of Iconic, and a later map (JUCE's restore) does nothing. Opens its own connection to
    $DISPLAY; false when it cannot. */
bool isShownByTheWindowManager (void* window);

} // namespace sylvane::test

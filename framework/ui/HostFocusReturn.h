#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tovik
{

//==============================================================================
/** Gives the window system's keyboard focus back to the window that had it, once something of ours that took it
    for typing has closed.

    Made when something that takes typing is shown (the text prompt, the preset browser), it remembers which window
    holds the focus then (the host's, as a rule: a click in an embedded editor leaves it there). When it is
    destroyed, after that thing has closed, and one of our windows still holds the focus, the focus goes back to the
    remembered window if that is still viewable inside the top-level window that holds ours: the host's keys (its
    transport's space bar) work again without a click on the host's window.
    When our window already held the focus at the start, whoever took it from the host gives it back.

    On X11 only, where an embedded editor's window and the host's are separate windows for the keyboard focus;
    elsewhere it does nothing. Message thread only.
*/
class HostFocusReturn
{
public:
    /** Remembers the focus's window, if it is neither the window of `inEditor` nor one inside it. `inEditor` is a
        component of the editor that outlives what takes the typing (its window is the one checked at the end).
    */
    explicit HostFocusReturn (juce::Component& inEditor);

    /** Gives the focus back to the remembered window, if our window still holds it and the remembered one is still
        viewable inside the top-level window that holds ours.
    */
    ~HostFocusReturn();

private:
    juce::Component::SafePointer<juce::Component> component;
    juce::pointer_sized_uint previousFocus = 0;

    JUCE_DECLARE_NON_COPYABLE (HostFocusReturn)
};

} // namespace tovik

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tovik
{

// The keyboard belongs to the host: a user's space bar starts the host's transport, Return confirms the host's
// dialogs. A plug-in control that kept the focus after a click would take those keys and act on them (a switch
// toggles again on Return). So no control takes the keyboard focus, by a click or otherwise, except the few that
// are there to be typed into while they are shown.

/** Marks a component as one that takes keys while it is shown (it and what it holds keep JUCE's focus rules). */
void takesKeys (juce::Component& component);

/** Whether a component was marked by takesKeys(). */
[[nodiscard]] bool isTakingKeys (const juce::Component& component);

/** Makes every component of the tree under `root`, root included, neither want the keyboard focus nor take it
    from a mouse click, skipping the subtrees of components marked by takesKeys(). Run it over a tree once it is
    built; components added later need a run of their own.
*/
void leaveKeysToHost (juce::Component& root);

} // namespace tovik

#pragma once

#include "framework/ui/TovikComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

//==============================================================================
/** An invisible vertical handle on one crossover frequency of the damping filter control, 30 pixels wide and as
    tall as the control. A sideways drag moves it; the control turns its position into the frequency and paints the
    line and the hover fill, reading `hovered`. The handle cannot move vertically, and its centre can reach either
    edge of the control but not beyond.

    Message thread only.
*/
class CrossoverComponent : public tovik::TovikComponent<juce::Component>,
                           public juce::SettableTooltipClient
{
public:
    CrossoverComponent();
    ~CrossoverComponent() override;

    /** Called with the handle when a drag begins (mouse down), after each move, and when it ends (mouse up). */
    std::function<void (CrossoverComponent&)> onDragStart, onDrag, onDragEnd;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void resized() override;

private:
    juce::ComponentDragger dragger;
    juce::ComponentBoundsConstrainer constrainer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CrossoverComponent)
};

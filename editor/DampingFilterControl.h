#pragma once

#include "framework/ui/TovikComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/** The damping filter's response, 10 x 87 until the layout stretches it. It holds its place, its tooltip and the
    colour of its curve; drawing and dragging come with the control's own work.
*/
class DampingFilterControl : public tovik::TovikComponent<juce::Component>,
                             public juce::SettableTooltipClient
{
public:
    DampingFilterControl() = default;
    ~DampingFilterControl() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DampingFilterControl)
};

#pragma once

#include "framework/ui/TovikComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/** The display of the diffuser's stage delays, 136 x 19 until the layout stretches it. It holds its place and its
    tooltip; the picture comes with the display's own work.
*/
class SizeVisualiser : public tovik::TovikComponent<juce::Component>,
                       public juce::SettableTooltipClient
{
public:
    SizeVisualiser() = default;
    ~SizeVisualiser() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SizeVisualiser)
};

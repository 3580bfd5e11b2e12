#pragma once

#include "framework/ui/Slider.h"

namespace tovik
{

//==============================================================================
/** The kit's knob with nothing drawn: an area that changes a value when dragged up and down, over a picture that
    some other component paints.
*/
class InvisibleSlider : public Slider
{
public:
    InvisibleSlider() = default;
    ~InvisibleSlider() override = default;

    void paint (juce::Graphics&) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InvisibleSlider)
};

} // namespace tovik

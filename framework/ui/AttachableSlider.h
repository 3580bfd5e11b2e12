#pragma once

#include "framework/ui/Labeled.h"
#include "framework/ui/ParameterAttachmentMixin.h"

namespace tovik
{

//==============================================================================
/** A labelled slider W (the kit's knob, `Labeled<Slider>`) bound to a parameter through a slider attachment. The
    label shows the parameter's short name (its full name when it has none).
*/
template <typename W>
class AttachableSlider : public W,
                         public SliderParameterAttachmentMixin<AttachableSlider<W>>
{
public:
    AttachableSlider() = default;
    ~AttachableSlider() override = default;

    /** Takes the size at the current position and shows the text as its label; the alternate text is not used. */
    void configure (int width, int height, const juce::String& text, const juce::String& /*alternateText*/) override
    {
        this->setSize (width, height);
        this->label.setText (text, juce::dontSendNotification);
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AttachableSlider)
};

} // namespace tovik

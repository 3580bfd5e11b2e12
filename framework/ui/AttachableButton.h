#pragma once

#include "framework/ui/OnOffTextButton.h"
#include "framework/ui/ParameterAttachmentMixin.h"

namespace tovik
{

//==============================================================================
/** An on/off button W (`OnOffTextButton`) bound to a switch parameter through a button attachment: one text
    while off, another while on.
*/
template <typename W>
class AttachableButton : public W,
                         public ButtonParameterAttachmentMixin<AttachableButton<W>>
{
public:
    AttachableButton() = default;
    ~AttachableButton() override = default;

    /** Takes the size at the current position; shows the text while off and the alternate text while on. */
    void configure (int width, int height, const juce::String& offLabel, const juce::String& onLabel) override
    {
        this->setSize (width, height);
        this->setTexts (offLabel, onLabel);
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AttachableButton)
};

} // namespace tovik

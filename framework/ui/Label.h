#pragma once

#include "framework/ui/TovikComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tovik
{

//==============================================================================
/** A JUCE label with the kit's hover flag that can take its font from its look-and-feel. */
class Label : public TovikComponent<juce::Label>
{
public:
    /** While `useLookAndFeelFont` is set, the font is the look-and-feel's default label font, applied now and at
        every look-and-feel change.
    */
    Label (const juce::String& nameOfComponent, const juce::String& text, bool useLookAndFeelFont);

    void lookAndFeelChanged() override;

    const bool useLookAndFeelFont;

private:
    void applyLookAndFeelFont();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Label)
};

} // namespace tovik

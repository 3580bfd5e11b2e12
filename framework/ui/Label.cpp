/*
 * Sets the look-and-feel's default label font when the flag passed at construction asks for it,
 * both when built and after each look-and-feel change.
 */
#include "framework/ui/Label.h"

#include "framework/ui/TovikLookAndFeel.h"

namespace tovik
{

Label::Label (const juce::String& nameOfComponent, const juce::String& text, bool useLookAndFeelFontToUse)
    : TovikComponent<juce::Label> (nameOfComponent, text),
      useLookAndFeelFont (useLookAndFeelFontToUse)
{
    applyLookAndFeelFont();
}

void Label::lookAndFeelChanged()
{
    // The base handler runs first, so the kit font is applied over whatever it set.
    juce::Label::lookAndFeelChanged();
    applyLookAndFeelFont();
}

void Label::applyLookAndFeelFont()
{
    if (useLookAndFeelFont)
        setFont (getTovikLookAndFeel (*this).getDefaultLabelFont());
}

} // namespace tovik

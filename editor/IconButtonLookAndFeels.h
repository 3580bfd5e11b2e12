#pragma once

#include "framework/ui/VerbLookAndFeel.h"

//==============================================================================
// The product's toggles drawn as glyphs of the icon font.

namespace iconButtons
{

/** Glyph height of the icon and borderless toggles. */
inline constexpr float fontHeight = 18.0f;

/** Glyph height of the tiny toggle (Mix Lock). */
inline constexpr float tinyFontHeight = 14.0f;

/** The vertical inset of the glyph: min (4, 0.3 x the button height, rounded). */
[[nodiscard]] int textInset (int buttonHeight) noexcept;

/** Where the glyph is fitted: (2, inset, w - 4, h - 2 inset), or across the whole width for the borderless toggles;
    sizes never below 0.
*/
[[nodiscard]] juce::Rectangle<int> textArea (int buttonWidth, int buttonHeight, bool borderless) noexcept;

/** The glyph's colour from the button's text colour: half its alpha (rounded) when the button or a parent is
    disabled; when `shadeForHover` (a borderless toggle under the mouse), lightness times 1.05 for a bright colour
    (perceived brightness 0.5 or more) and 0.95 for a dark one.
*/
[[nodiscard]] juce::Colour textColour (juce::Colour buttonTextColour, bool enabled, bool shadeForHover) noexcept;

} // namespace iconButtons

//==============================================================================
/** The seven parameter toggles: the product's flat button with its glyph in the on or off text colour. */
class IconButtonLookAndFeel : public tovik::VerbLookAndFeel
{
public:
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
};

/** The colour-scheme and tooltip toggles: a glyph alone, in the button's on colour while on, shaded on hover. */
class BorderlessIconButtonLookAndFeel : public tovik::VerbLookAndFeel
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
};

/** Mix Lock: a small glyph with no background, placed over the corner of the Mix knob. */
class TinyIconButtonLookAndFeel : public BorderlessIconButtonLookAndFeel
{
public:
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
};

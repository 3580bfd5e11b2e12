/*
 * Draws the product's toggle buttons as glyphs of an icon typeface, using three look-and-feels
 * that share the helpers here. Each look-and-feel's getTextButtonFont returns the icon font at a
 * fixed height. Each drawButtonText picks a base colour from the kit colour for the toggle state
 * and passes it through iconButtons::textColour for disabled and hover shading. drawGlyphs then
 * fits the button text into iconButtons::textArea. The borderless look draws no background, and
 * the tiny look inherits that empty background but changes the font height and the colour rules.
 */
#include "editor/IconButtonLookAndFeels.h"

#include "framework/ui/TovikLookAndFeel.h"
#include "resources/ProductConstants.h"

namespace iconButtons
{

int textInset (int buttonHeight) noexcept
{
    // Worked example: a 10-pixel button gives 0.3 × 10 = 3, so the inset is 3. A 24-pixel button
    // gives 7.2, which rounds to 7 and is capped at 4, so tall buttons keep most of their height
    // for the glyph.
    return juce::jmin (4, juce::roundToInt (0.3f * static_cast<float> (buttonHeight)));
}

juce::Rectangle<int> textArea (int buttonWidth, int buttonHeight, bool borderless) noexcept
{
    const auto inset = textInset (buttonHeight);
    const auto side = borderless ? 0 : 2;
    // Example: a framed 30 × 20 button has inset min (4, 6) = 4, giving (2, 4, 26, 12). jmax keeps
    // the size at 0 for buttons narrower than both sides or shorter than both insets.
    return { side, inset, juce::jmax (0, buttonWidth - 2 * side), juce::jmax (0, buttonHeight - 2 * inset) };
}

juce::Colour textColour (juce::Colour buttonTextColour, bool enabled, bool shadeForHover) noexcept
{
    auto colour = buttonTextColour;

    if (! enabled)
        colour = colour.withAlpha (static_cast<juce::uint8> (juce::jmin (255, juce::roundToInt (static_cast<float> (colour.getAlpha()) * 0.5f))));

    // JUCE's lightness change returns an opaque colour for any alpha above 0: the alpha is put back.
    if (shadeForHover)
        colour = colour.withMultipliedLightness (colour.getPerceivedBrightness() >= 0.5f ? 1.05f : 0.95f)
                     .withAlpha (colour.getAlpha());

    return colour;
}

} // namespace iconButtons

namespace
{
// Every caller passes a constant height, so the button height that JUCE hands to getTextButtonFont
// never affects the glyph size.
juce::Font iconFont (float height)
{
    return juce::Font (tovik::iconTypeface.get()).withHeight (height);
}

/** Draws the button's glyph string fitted into its text area: centred, at most two lines. */
void drawGlyphs (juce::Graphics& g, juce::LookAndFeel& lookAndFeel, juce::TextButton& button, juce::Colour colour,
                 bool borderless)
{
    // The font is fetched through the look-and-feel's own getTextButtonFont, so a subclass
    // override such as the tiny height takes effect here without drawGlyphs knowing which look it
    // serves.
    g.setFont (lookAndFeel.getTextButtonFont (button, button.getHeight()));
    g.setColour (colour);
    g.drawFittedText (button.getButtonText(), iconButtons::textArea (button.getWidth(), button.getHeight(), borderless),
                      juce::Justification::centred, 2);
}

/** The text colour of the borderless looks: the on colour of the button itself while on. */
juce::Colour borderlessTextColour (juce::TextButton& button, bool highlighted)
{
    // No fill is drawn behind a borderless glyph, so the on state is shown by drawing the glyph
    // itself in the button-on colour.
    const auto base = tovik::findKitColour (button, button.getToggleState() ? juce::TextButton::buttonOnColourId
                                                                              : juce::TextButton::textColourOffId);
    // The highlighted flag is passed as shadeForHover, so of the three looks only the borderless
    // one shades its glyph under the mouse.
    return iconButtons::textColour (base, button.isEnabled(), highlighted);
}
} // namespace

//==============================================================================
juce::Font IconButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return iconFont (iconButtons::fontHeight);
}

void IconButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The framed toggle takes the on or off text colour, and the background drawn by the base
    // look-and-feel shows the state. Hover never shades this glyph.
    const auto base = tovik::findKitColour (button, button.getToggleState() ? juce::TextButton::textColourOnId
                                                                              : juce::TextButton::textColourOffId);
    // Passing false keeps the 2-pixel side insets inside the frame.
    drawGlyphs (g, *this, button, iconButtons::textColour (base, button.isEnabled(), false), false);
}

//==============================================================================
void BorderlessIconButtonLookAndFeel::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool)
{
}

juce::Font BorderlessIconButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return iconFont (iconButtons::fontHeight);
}

void BorderlessIconButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool)
{
    // Passing true lets the glyph use the whole button width, since there is no frame to keep
    // clear of.
    drawGlyphs (g, *this, button, borderlessTextColour (button, highlighted), true);
}

//==============================================================================
juce::Font TinyIconButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    // Only the height differs from the borderless parent; the background stays empty through the
    // inherited drawButtonBackground.
    return iconFont (iconButtons::tinyFontHeight);
}

void TinyIconButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The tiny toggle's glyph is not shaded on hover and keeps the 2-pixel side insets of the framed toggles.
    const auto base = tovik::findKitColour (button, button.getToggleState() ? juce::TextButton::buttonOnColourId
                                                                              : juce::TextButton::textColourOffId);
    drawGlyphs (g, *this, button, iconButtons::textColour (base, button.isEnabled(), false), false);
}

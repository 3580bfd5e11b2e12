/*
 * Lays out a button with an icon and a text through static geometry functions. paintButton,
 * getImageBounds and widthToFit all use them, so the width computed for a text matches the text
 * area used when painting. The DrawableButton base draws the icon in the square that
 * getImageBounds returns; paintButton draws only the name, in the text colour.
 */
#include "framework/ui/IconTextButton.h"

#include "framework/ui/KitGeometry.h"

#include <cmath>

namespace tovik
{

IconTextButton::IconTextButton (const juce::String& name) : juce::DrawableButton (name, ImageFitted)
{
}

juce::Rectangle<float> IconTextButton::imageBoundsFor (int width, int height, int edgeIndent) noexcept
{
    const auto e = edgeIndent;
    // The side is min(width, height) across and the height down, both less twice the indent, so
    // the icon is square once the button is at least as wide as tall. Example: 80x24 with indent 3
    // gives (3, 3, 18, 18).
    return juce::Rectangle<int> (e, e, juce::jmax (0, juce::jmin (width, height) - 2 * e), juce::jmax (0, height - 2 * e))
        .toFloat();
}

juce::Rectangle<int> IconTextButton::textAreaFor (int width, int height, int edgeIndent,
                                                  juce::Rectangle<float> imageBounds) noexcept
{
    const auto x0 = static_cast<int> (std::ceil (imageBounds.getRight()));
    // The gap is at least 5 pixels and is taken twice from the width. The height is one pixel less
    // than the button's.
    const auto gap = juce::jmax (5, edgeIndent);
    return { x0 + gap, 0, juce::jmax (0, width - x0 - 2 * gap), juce::jmax (1, height) - 1 };
}

int IconTextButton::widthToFit (const juce::String& text, const juce::Font& font, int height, int edgeIndent)
{
    // The text area is what is left of the width after the icon and two gaps; the icon's square does not depend
    // on the width once the button is wider than tall.
    const auto image = imageBoundsFor (height, height, edgeIndent);
    const auto x0 = static_cast<int> (std::ceil (image.getRight()));
    const auto gap = juce::jmax (5, edgeIndent);
    // This inverts textAreaFor: the area comes out one pixel wider than the text. Example: height
    // 24 and indent 3 give x0 21 and gap 5, so 31 plus the text width plus 1.
    return x0 + 2 * gap + static_cast<int> (std::ceil (font.getStringWidthFloat (text))) + 1;
}

juce::Rectangle<float> IconTextButton::getImageBounds() const
{
    return imageBoundsFor (getWidth(), getHeight(), getEdgeIndent());
}

void IconTextButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    auto colour = findColour (getToggleState() ? textColourOnId : textColourId);

    if (! isEnabled())
        colour = colour.withMultipliedAlpha (kitGeometry::disabledButtonAlpha);

    if (shouldDrawButtonAsHighlighted)
        colour = colour.withMultipliedLightness (colour.getPerceivedBrightness() < 0.5f ? 0.95f : 1.05f);

    g.setColour (colour);
    g.drawFittedText (getName(), textAreaFor (getWidth(), getHeight(), getEdgeIndent(), getImageBounds()),
                      juce::Justification::left, 1);
}

} // namespace tovik

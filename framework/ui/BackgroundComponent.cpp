/*
 * Fills the whole component with backgroundColourId, with rounded corners when cornerRadius is at
 * least 1. It adds a one-pixel outline only when outlineColourId has any alpha. colourChanged
 * keeps the opaque flag in step with the fill's alpha.
 */
#include "framework/ui/BackgroundComponent.h"

namespace tovik
{

BackgroundComponent::BackgroundComponent()
{
    // Colours of their own: no look-and-feel's colour scheme sets these, and a lookup there would fail.
    setColour (backgroundColourId, juce::Colour());
    setColour (outlineColourId, juce::Colour());
}

juce::Rectangle<float> BackgroundComponent::outlineBounds (int width, int height) noexcept
{
    // Puts the one-pixel stroke on pixel centres. A 10 x 6 component gives (0.5, 0.5, 9, 5), whose
    // stroke covers pixels 0 to 9 across. jmax keeps a zero-sized component from giving a side of
    // -1.
    return { 0.5f, 0.5f, static_cast<float> (juce::jmax (0, width - 1)), static_cast<float> (juce::jmax (0, height - 1)) };
}

void BackgroundComponent::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto rounded = cornerRadius >= 1;
    const auto corner = static_cast<float> (cornerRadius);

    g.setColour (findColour (backgroundColourId));

    if (rounded)
        g.fillRoundedRectangle (bounds, corner);
    else
        g.fillRect (bounds);

    const auto outline = findColour (outlineColourId);

    if (outline.getAlpha() == 0)
        return;

    g.setColour (outline);
    const auto r = outlineBounds (getWidth(), getHeight());

    if (rounded)
        g.drawRoundedRectangle (r, corner, 1.0f);
    else
        g.drawRect (r, 1.0f);
}

void BackgroundComponent::colourChanged()
{
    setOpaque (findColour (backgroundColourId).getAlpha() == 0xff);
    repaint();
}

} // namespace tovik

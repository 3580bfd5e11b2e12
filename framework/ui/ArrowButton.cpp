/*
 * Draws the chevron button: each paint copies the path built from the angle, fits it to the arrow
 * area and strokes it in a colour from the text colour and the hover and press state.
 */
#include "framework/ui/ArrowButton.h"

#include "framework/ui/TopBarGeometry.h"

namespace tovik
{

ArrowButton::ArrowButton (const juce::String& name, float angleRadians)
    : juce::Button (name), path (topBarGeometry::arrowPath (angleRadians))
{
}

void ArrowButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto colour = topBarGeometry::arrowColour (findColour (juce::TextButton::textColourOffId),
                                                     shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    // A copy, so each paint scales from the path as built.
    auto chevron = path;
    const auto area = topBarGeometry::arrowArea (getLocalBounds().toFloat());

    // Skipped on an empty area: the path is stroked as built.
    if (area.getWidth() > 0.0f && area.getHeight() > 0.0f)
        chevron.applyTransform (chevron.getTransformToScaleToFit (area, true, juce::Justification::centred));

    g.setColour (colour);
    g.strokePath (chevron, juce::PathStrokeType (1.3f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

} // namespace tovik

#include "framework/ui/TopBarGeometry.h"

#include <cmath>

namespace tovik::topBarGeometry
{

int safeMargin (int displayInset, int distanceFromWindowEdge) noexcept
{
    return juce::jmax (0, displayInset - distanceFromWindowEdge) - 10;
}

int logoButtonWidth (int height, int edgeIndent, juce::Rectangle<float> imageBounds) noexcept
{
    // A logo that failed to parse has no size to keep: dividing by its height would give infinity or NaN.
    if (! (imageBounds.getWidth() > 0.0f && imageBounds.getHeight() > 0.0f))
        return 0;

    const auto inner = static_cast<double> (height - 2 * edgeIndent);
    const auto width = std::ceil (inner * static_cast<double> (imageBounds.getWidth())
                                  / static_cast<double> (imageBounds.getHeight()));
    return juce::jmax (0, static_cast<int> (width) + 2 * edgeIndent);
}

Layout layout (int width, int height, juce::BorderSize<int> margins, int leftSafe, int rightSafe,
               juce::Rectangle<float> logoImage, int logoEdgeIndent, const juce::Rectangle<int>* rightSize) noexcept
{
    Layout result;

    const auto left = juce::jmax (margins.getLeft(), leftSafe);
    const auto right = juce::jmax (margins.getRight(), rightSafe);
    const auto top = margins.getTop();

    const auto contentWidth = width - left - right;
    // The bottom row stays free for the bar's bottom line.
    const auto contentHeight = juce::jmax (0, height - top - margins.getBottom() - 1);

    // A 300-pixel button centred in the content (on an odd content width, 301 pixels where the content is wider
    // and 299 where it is narrower); it overflows the content rather than shrink further.
    const auto d = (contentWidth - 300) / 2;
    result.presetName = { left + d, top, juce::jmax (0, contentWidth - 2 * d), contentHeight };
    result.presetNameCornerRadius = result.presetName.getHeight() / 2;

    const auto side = result.presetName.getHeight();
    result.previous = { result.presetName.getRight() + 5, result.presetName.getY(), side, side };
    result.next = { result.previous.getRight(), result.presetName.getY(), side, side };

    result.logo = { left + juce::jmin (0, contentWidth), top, logoButtonWidth (contentHeight, logoEdgeIndent, logoImage),
                    contentHeight };

    if (rightSize != nullptr)
        result.right = { left + contentWidth - rightSize->getWidth(), top + (contentHeight - rightSize->getHeight()) / 2,
                         rightSize->getWidth(), rightSize->getHeight() };

    return result;
}

juce::Colour arrowColour (juce::Colour textColour, bool highlighted, bool down) noexcept
{
    if (highlighted)
        return textColour.withMultipliedLightness (textColour.getPerceivedBrightness() < 0.5f ? 0.95f : 1.05f);

    if (down)
        return textColour.darker (0.4f);

    return textColour;
}

juce::Path arrowPath (float angleRadians)
{
    juce::Path path;
    path.startNewSubPath (0.2f, 1.0f);
    path.lineTo (0.8f, 0.5f);
    path.lineTo (0.2f, 0.0f);
    path.applyTransform (juce::AffineTransform::rotation (angleRadians, 0.5f, 0.5f));
    return path;
}

juce::Rectangle<float> arrowArea (juce::Rectangle<float> bounds) noexcept
{
    return bounds.reduced (8.0f);
}

} // namespace tovik::topBarGeometry

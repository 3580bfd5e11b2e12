/*
 * Draws one half of the link bracket as up to two filled rectangles in the look-and-feel's
 * secondary text colour. The static strokes function works out the geometry from the size and
 * flag, so paint only has to fill it. The constructor lets mouse clicks pass to whatever lies
 * underneath.
 */
#include "editor/LinkIndicator.h"

#include "framework/ui/TovikLookAndFeel.h"

LinkIndicator::LinkIndicator (int indicatorFlag) : flag (indicatorFlag)
{
    setInterceptsMouseClicks (false, false);
}

LinkIndicator::~LinkIndicator() = default;

juce::RectangleList<float> LinkIndicator::strokes (int width, int height, int flag)
{
    // a and b are the inner width and height inside the 1-pixel border, clamped at 0 for sizes
    // under 2. For 35 x 19: a = 33, b = 17, and the middle is at (17.5, 9.5).
    const auto a = static_cast<float> (juce::jmax (width, 2) - 2);
    const auto b = static_cast<float> (juce::jmax (height, 2) - 2);
    const auto middleX = 1.0f + a / 2.0f;
    const auto middleY = 1.0f + b / 2.0f;

    // For width 35 this runs from x = 1 to 18 (width 17), which ends flush with the vertical
    // stroke's right edge at 17.5 + 0.5.
    const juce::Rectangle<float> horizontal (1.0f, middleY - 0.5f, a / 2.0f + 0.5f, 1.0f);
    // For height 19, flag 0 spans y 9 to 18, from the middle row down to the border. Flag 1 spans
    // y 1 to 10, from the border down through the middle row.
    const auto vertical = flag == 0 ? juce::Rectangle<float> (middleX - 0.5f, middleY - 0.5f, 1.0f, b / 2.0f + 0.5f)
                                    : juce::Rectangle<float> (middleX - 0.5f, 1.0f, 1.0f, b / 2.0f + 0.5f);

    juce::RectangleList<float> list;

    for (const auto& stroke : { horizontal, vertical })
        if (stroke.getWidth() > 0.0f && stroke.getHeight() > 0.0f)
            list.addWithoutMerging (stroke);

    return list;
}

void LinkIndicator::paint (juce::Graphics& g)
{
    g.setColour (tovik::getTovikLookAndFeel (*this).colourScheme.secondaryText);
    g.fillRectList (strokes (getWidth(), getHeight(), flag));
}

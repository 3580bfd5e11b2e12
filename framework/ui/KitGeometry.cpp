/*
 * Pure geometry and colour helpers for the kit's look-and-feel: button bodies and fills, dotted
 * underlines, font heights, scrollbar thumbs, popup menu rows, combo box marks and drag speed.
 * Each one maps sizes and colours to a value and keeps no state. Alpha scaling goes through a
 * clamped helper, so multiplying by 1.5 never goes past full opacity.
 */
#include "framework/ui/KitGeometry.h"

#include <cmath>

namespace tovik::kitGeometry
{

namespace
{
/** Alpha times a factor, kept within 0..1 (JUCE asserts on an alpha above 1). */
juce::Colour multipliedAlpha (juce::Colour colour, float factor) noexcept
{
    return colour.withAlpha (juce::jlimit (0.0f, 1.0f, colour.getFloatAlpha() * factor));
}
} // namespace

float roundedButtonLineWidth (juce::Colour outline) noexcept
{
    // A fully transparent outline gets no line, and the body then fills the whole bounds.
    return outline.getAlpha() != 0 ? 1.0f : 0.0f;
}

juce::Rectangle<float> roundedButtonBounds (juce::Rectangle<float> localBounds, float lineWidth) noexcept
{
    const auto inset = lineWidth * 0.5f;
    return { localBounds.getX() + inset, localBounds.getY() + inset,
             juce::jmax (0.0f, localBounds.getWidth() - lineWidth), juce::jmax (0.0f, localBounds.getHeight() - lineWidth) };
}

float roundedButtonCornerSize (std::optional<double> cornerRadiusProperty, float bodyHeight) noexcept
{
    if (cornerRadiusProperty.has_value())
        return static_cast<float> (*cornerRadiusProperty);

    // Without a property the corners are half the body height, rounded down, which makes a pill
    // shape. Example: 29 gives 14.
    return std::floor (bodyHeight * 0.5f);
}

juce::Colour roundedButtonFill (juce::Colour background, bool hasFocus, bool enabled, bool highlighted, bool down) noexcept
{
    // Focus raises the saturation and its absence lowers it; a disabled button's alpha is scaled
    // down before any pressed or hover change.
    auto base = multipliedAlpha (background.withMultipliedSaturation (hasFocus ? 1.3f : 0.9f),
                                 enabled ? 1.0f : disabledButtonAlpha);

    if (down)
        return multipliedAlpha (base, 1.5f);

    if (highlighted)
        return base.brighter (0.035f);

    return base;
}

juce::Rectangle<float> flatButtonBounds (int width, int height) noexcept
{
    // A one-pixel margin on each side, clamped so a tiny button gets an empty body rather than a
    // negative one.
    return { 1.0f, 1.0f, static_cast<float> (juce::jmax (0, width - 2)), static_cast<float> (juce::jmax (0, height - 2)) };
}

juce::Colour flatButtonFill (juce::Colour background, bool enabled, bool highlighted, bool down) noexcept
{
    auto fill = enabled ? background : multipliedAlpha (background, disabledButtonAlpha);

    if (down)
        return multipliedAlpha (fill, 1.5f);

    if (highlighted)
        return fill.withMultipliedLightness (1.05f);

    return fill;
}

juce::RectangleList<float> underlineDots (int width, int height)
{
    const auto innerWidth = juce::jmax (width, 2) - 2;
    const auto innerHeight = juce::jmax (height, 2) - 2;

    juce::RectangleList<float> dots;

    // A dot on every other pixel, one wide and 0.8 tall, in the row just above the bottom edge.
    // Example: width 6 gives dots at x 1 and 3.
    for (int x = 1; x < innerWidth + 1; x += 2)
        dots.addWithoutMerging ({ static_cast<float> (x), static_cast<float> (innerHeight + 1), 1.0f, 0.8f });

    return dots;
}

juce::Colour underlineColour (juce::Colour textOff, bool enabled, bool highlighted) noexcept
{
    auto colour = enabled ? textOff : multipliedAlpha (textOff, disabledButtonAlpha);

    if (highlighted)
        colour = colour.withMultipliedLightness (colour.getPerceivedBrightness() < 0.5f ? 0.95f : 1.05f);

    // The colour is shifted slightly toward its contrast, so the dots differ a little from the
    // text.
    return colour.contrasting (0.1f);
}

float textButtonFontHeight (std::optional<double> fontHeightProperty, int buttonHeight) noexcept
{
    if (fontHeightProperty.has_value())
        return static_cast<float> (*fontHeightProperty);

    // Without a property the font is two thirds of the height, capped at 15. Example: 20 gives
    // 13.2, and 30 gives 15.
    return juce::jmin (15.0f, 0.66f * static_cast<float> (buttonHeight));
}

int drawableButtonTextHeight (int buttonHeight) noexcept
{
    // A quarter of the height, capped at 15. Example: 24 gives 6.
    return juce::jmin (15, juce::roundToInt (0.25f * static_cast<float> (buttonHeight)));
}

juce::Rectangle<float> scrollbarThumb (int x, int y, int width, int height, bool vertical, int thumbStart,
                                       int thumbSize) noexcept
{
    const auto thumb = vertical ? juce::Rectangle<int> (x, thumbStart, width, thumbSize)
                                : juce::Rectangle<int> (thumbStart, y, thumbSize, height);
    return thumb.reduced (1).toFloat();
}

int popupMenuItemMargin (int lowerBound, int itemWidth) noexcept
{
    // The margin is 5% of the item's width, but never less than the lower bound.
    return juce::jmax (lowerBound, itemWidth / 20);
}

juce::Rectangle<int> popupMenuTextArea (juce::Rectangle<int> itemArea, int margin) noexcept
{
    return { itemArea.getX() + margin, itemArea.getY(), juce::jmax (0, itemArea.getWidth() - 2 * margin),
             itemArea.getHeight() };
}

juce::Rectangle<int> popupMenuSeparatorRow (juce::Rectangle<int> itemArea) noexcept
{
    auto r = itemArea.reduced (5, 0);
    // The line drops to the row in the middle. Example: a height of 21 removes 10 rows, so the
    // line sits on row 10.
    r.removeFromTop (juce::jmin (r.getHeight(), juce::roundToInt (static_cast<float> (r.getHeight()) * 0.5f - 0.5f)));
    return r.removeFromTop (1);
}

juce::Rectangle<int> popupMenuHighlight (juce::Rectangle<int> itemArea) noexcept
{
    return { itemArea.getX() + 2, itemArea.getY(), itemArea.getWidth() - 4, itemArea.getHeight() };
}

float limitedPopupMenuFontHeight (float fontHeight, int itemHeight) noexcept
{
    // The font is limited to the item's height divided by 1.3. Example: an item 26 high allows 20.
    // An item height of 0 or less leaves the font alone.
    const auto limit = static_cast<float> (itemHeight) / 1.3f;
    return itemHeight > 0 && fontHeight > limit ? limit : fontHeight;
}

int idealPopupMenuItemHeight (float fontHeight, int standardItemHeight) noexcept
{
    // A positive standard height wins; otherwise 1.3 times the font. Example: 14 gives 18.
    return standardItemHeight > 0 ? standardItemHeight : juce::roundToInt (fontHeight * 1.3f);
}

int idealPopupMenuItemWidthV1 (float textWidth, int idealHeight) noexcept
{
    // The text's width rounded up, plus a fifth of the item height.
    return static_cast<int> (std::ceil (textWidth)) + static_cast<int> (0.2f * static_cast<float> (idealHeight));
}

int idealPopupMenuItemWidthVerb (float textWidth) noexcept
{
    return static_cast<int> (std::ceil (textWidth)) - 4;
}

std::pair<juce::Rectangle<float>, juce::Rectangle<float>> comboBoxDots (int width, int height) noexcept
{
    // Up to 10 pixels at the right, then up to 10 of what is left at the left, each with a 2x2 dot
    // centred in it. Example: 30x20 puts the dots at (24, 9) and (4, 9).
    const auto right = juce::jmin (width, 10);
    const auto left = juce::jmin (width - right, 10);
    const auto top = static_cast<float> (height - 2) / 2.0f;
    const auto rightCentre = static_cast<float> (width) - static_cast<float> (right) / 2.0f;
    const auto leftCentre = static_cast<float> (left) / 2.0f;

    return { { rightCentre - 1.0f, top, 2.0f, 2.0f }, { leftCentre - 1.0f, top, 2.0f, 2.0f } };
}

juce::Point<float> comboBoxChevronStart (int width, int height) noexcept
{
    // A 10-pixel-wide chevron centred in the last 22 pixels (or the whole width, if narrower).
    // Example: 100x20 starts at (84, 7.5).
    const auto z = static_cast<float> (juce::jmin (width, 22));
    return { static_cast<float> (width) - z + (z - 10.0f) / 2.0f, static_cast<float> (height - 5) / 2.0f };
}

double velocityDragSpeed (double movementPixels, int dragRegionSize, int sensitivityPixels) noexcept
{
    // A sensitivity of 0 or less gives no speed, rather than dividing by it.
    if (sensitivityPixels <= 0)
        return 0.0;

    const auto limit = juce::jmax (200.0, static_cast<double> (dragRegionSize));
    // The movement is clamped to plus or minus the larger of 200 and the region's size. Example:
    // 300 pixels, region 100 and sensitivity 10 give 200 × 0.1 / 10 = 2.
    return juce::jlimit (-limit, limit, movementPixels) * 0.1 / static_cast<double> (sensitivityPixels);
}

} // namespace tovik::kitGeometry

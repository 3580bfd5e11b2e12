/*
 * Turns slider bounds, values and colours into the shapes and colours drawn for the kit knob, the
 * product knob, the box slider and linear sliders. Most helpers first take a one-pixel inset of
 * the bounds, then derive radii, arcs, bands and frames from it as pure functions of their
 * arguments. Box slider drawing goes boxGeometry, then boxBandOuterEdge for the value, then
 * boxBand and boxFrame for the shapes. The colour helpers adjust colours found on the slider for
 * hover and an optional tint.
 */
#include "framework/ui/SliderGeometry.h"

#include "framework/ui/ColourIds.h"
#include "framework/ui/TovikComponent.h"

#include <cmath>

namespace tovik::sliderGeometry
{

namespace
{
juce::Rectangle<float> innerBox (int x, int y, int width, int height) noexcept
{
    // Widths and heights under 2 become 2, so the box never has a negative size. Example: (0, 0,
    // 50, 40) gives { 1, 1, 48, 38 }.
    return { static_cast<float> (x + 1), static_cast<float> (y + 1), static_cast<float> (juce::jmax (width, 2) - 2),
             static_cast<float> (juce::jmax (height, 2) - 2) };
}

/** sin and cos of 36 degrees: the end marks sit 144 degrees either side of 12 o'clock. */
constexpr float sin36 = 0.587785f;
constexpr float cos36 = 0.809017f;
constexpr float endMarkLength = 3.66f;

/** The panel's inset from the box on the top, left and right. */
constexpr float panelInset = 2.7f;

/** Thickness of the box's frame lines. */
constexpr float frameLine = 1.1f;
} // namespace

//==============================================================================
KnobFrame knobFrame (int x, int y, int width, int height) noexcept
{
    const auto box = innerBox (x, y, width, height);
    // Example: the 48 x 38 box gives centre (25, 20) and radius 19, the half of the shorter side.
    return { { box.getX() + box.getWidth() / 2.0f, box.getY() + box.getHeight() / 2.0f },
             juce::jmin (box.getWidth(), box.getHeight()) / 2.0f };
}

float kitKnobTrackRadius (float outerRadius) noexcept
{
    // Example: outer radius 19 gives floor(18.25), a track radius of 18.
    return std::floor (outerRadius - 0.75f);
}

float kitKnobDiscRadius (float trackRadius) noexcept
{
    return 0.8f * trackRadius;
}

juce::Rectangle<float> kitKnobPointer (float trackRadius) noexcept
{
    const auto disc = kitKnobDiscRadius (trackRadius);
    // Given relative to the knob's centre, pointing straight up from near the disc's rim. Example:
    // track radius 18 gives disc 14.4 and a pointer from y -12.24, 8.64 long and 1.2 wide.
    return { -0.6f, -0.85f * disc, 1.2f, 0.6f * disc };
}

float productKnobRadius (float outerRadius) noexcept
{
    return outerRadius - 3.55f;
}

float productValueArcRadius (float outerRadius) noexcept
{
    return outerRadius - 1.5f;
}

juce::Rectangle<float> productKnobIndicator (float radius, float thickness) noexcept
{
    return { -thickness / 2.0f, -0.85f * radius, thickness, 0.4f * radius };
}

std::array<juce::Line<float>, 2> productKnobEndMarks (juce::Point<float> centre, float radius) noexcept
{
    const auto mark = [centre, radius] (float dx, float dy)
    {
        return juce::Line<float> (centre + juce::Point<float> (dx, dy) * radius,
                                  centre + juce::Point<float> (dx, dy) * (radius + endMarkLength));
    };

    // Positive y points down on screen, so both marks sit below the centre, one either side, each
    // running 3.66 pixels outwards from the radius.
    return { mark (-sin36, cos36), mark (sin36, cos36) };
}

ArcRange valueArc (float startAngle, float endAngle, float position, bool bipolar) noexcept
{
    // A bipolar arc starts at the middle angle. Example: angles -2.4 to 2.4 at position 0.25 give
    // 0 to -1.2, so the arc runs left from 12 o'clock.
    return { startAngle + (bipolar ? (endAngle - startAngle) / 2.0f : 0.0f),
             startAngle + position * (endAngle - startAngle) };
}

juce::Path arcPath (juce::Point<float> centre, float radius, ArcRange range)
{
    juce::Path path;

    if (! range.isEmpty())
        path.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, range.start, range.end, true);

    return path;
}

//==============================================================================
juce::Colour hoverShade (juce::Colour colour, bool hovered) noexcept
{
    if (! hovered)
        return colour;

    // Dark colours get 5 percent darker and light ones 5 percent lighter.
    return colour.withMultipliedLightness (colour.getPerceivedBrightness() < 0.5f ? 0.95f : 1.05f);
}

juce::Colour tinted (juce::Colour colour, std::optional<juce::Colour> tint) noexcept
{
    return tint.has_value() ? colour.overlaidWith (*tint) : colour;
}

SliderColours productKnobColours (SliderColours found, bool hovered, std::optional<juce::Colour> tint) noexcept
{
    auto c = found;
    // The fill keeps its own colour under a tint; only the hover shading reaches it.
    c.background = tinted (hoverShade (found.background, hovered), tint);
    c.fill = hoverShade (found.fill, hovered);
    c.thumb = tinted (hoverShade (found.thumb, hovered), tint);
    c.outline = tinted (found.outline, tint);
    return c;
}

SliderColours boxSliderColours (SliderColours found, bool hovered, std::optional<juce::Colour> tint) noexcept
{
    auto c = found;
    c.background = tinted (hoverShade (found.background, hovered), tint);
    c.fill = hoverShade (found.fill, hovered);
    c.outline = tinted (found.outline, tint);
    return c;
}

//==============================================================================
BoxGeometry boxGeometry (int x, int y, int width, int height) noexcept
{
    const auto box = innerBox (x, y, width, height);
    // The panel reaches down to the box's bottom edge. Example: box { 1, 1, 48, 38 } gives panel {
    // 3.7, 3.7, 42.6, 35.3 } and an outline height of 36.9.
    const auto panel = juce::Rectangle<float> (box.getX() + panelInset, box.getY() + panelInset,
                                               juce::jmax (0.0f, box.getWidth() - 2.0f * panelInset),
                                               juce::jmax (0.0f, box.getHeight() - panelInset));
    return { box, panel, juce::jmax (0.0f, box.getHeight() - frameLine) };
}

float boxNeutral (std::optional<double> neutralProperty, bool bipolar) noexcept
{
    if (neutralProperty.has_value())
        return static_cast<float> (*neutralProperty);

    // A neutral set on the slider wins; otherwise bipolar sliders are neutral in the middle and
    // others at the start.
    return bipolar ? 0.5f : 0.0f;
}

std::vector<juce::Point<float>> boxBandOuterEdge (const BoxGeometry& geometry, float position, float neutral)
{
    const auto x = geometry.box.getX();
    const auto y = geometry.box.getY();
    const auto w = geometry.box.getWidth();
    const auto h = geometry.outlineHeight;
    // The band follows the box's edge: up one side, across the top and down the other, so its full
    // length is the width plus two heights.
    const auto length = w + 2.0f * h;

    juce::Point<float> start;
    std::vector<juce::Point<float>> legs;

    if (juce::approximatelyEqual (neutral, 0.5f))
    {
        // From the top centre towards the side the value lies on, then down that side.
        start = { x + w / 2.0f, y };
        // Half the length is w / 2 + h, so a position of 0 or 1 reaches the bottom of a side.
        legs = { { position < 0.5f ? -w / 2.0f : w / 2.0f, 0.0f }, { 0.0f, h } };
    }
    else if (neutral > 0.5f)
    {
        // Mirror image of the case below, starting at the bottom right and running the other way.
        start = { x + w, y + h };
        legs = { { 0.0f, -h }, { -w, 0.0f }, { 0.0f, h } };
    }
    else
    {
        start = { x, y + h };
        legs = { { 0.0f, -h }, { w, 0.0f }, { 0.0f, h } };
    }

    // Only the distance from neutral counts. Example: w 48, h 36.9 and neutral 0 give length
    // 121.8; position 0.5 leaves 60.9, so the points are (1, 37.9), (1, 1) and (25, 1).
    auto remaining = std::abs (length * position - length * neutral);

    if (remaining <= 0.0f)
        return {};

    std::vector<juce::Point<float>> points { start };
    auto point = start;

    for (const auto leg : legs)
    {
        const auto legLength = std::abs (leg.x) + std::abs (leg.y); // each leg is horizontal or vertical

        // Skips legs of zero length, for a box with no width or height, so no step divides by
        // zero.
        if (legLength <= 0.0f)
            continue;

        const auto taken = juce::jmin (remaining, legLength);
        // A partly used leg stops at the fraction taken of it; a used-up one lands exactly on its
        // end, with no rounding from the division.
        point = taken < legLength ? point + leg * (taken / legLength) : point + leg;
        points.push_back (point);
        remaining -= taken;

        if (remaining <= 0.0f)
            break;
    }

    return points;
}

juce::Point<float> clampedIntoPanel (const BoxGeometry& geometry, juce::Point<float> point) noexcept
{
    const auto& panel = geometry.panel;
    // The lowest point allowed is one frame line above the panel's bottom.
    return { juce::jlimit (panel.getX(), panel.getRight(), point.x),
             juce::jlimit (panel.getY(), panel.getY() + juce::jmax (0.0f, panel.getHeight() - frameLine), point.y) };
}

juce::Path boxBand (const BoxGeometry& geometry, const std::vector<juce::Point<float>>& outerEdge)
{
    juce::Path band;

    if (outerEdge.size() < 2)
        return band;

    band.startNewSubPath (outerEdge.front());

    for (size_t i = 1; i < outerEdge.size(); ++i)
        band.lineTo (outerEdge[i]);

    // Goes back through the same points clamped into the panel, so the closed path is a strip
    // between the box's edge and the panel.
    for (auto i = outerEdge.size(); i-- > 0;)
        band.lineTo (clampedIntoPanel (geometry, outerEdge[i]));

    band.closeSubPath();
    return band;
}

juce::RectangleList<float> boxFrame (const BoxGeometry& geometry, int areaWidth)
{
    const auto& box = geometry.box;
    const auto& panel = geometry.panel;
    juce::RectangleList<float> frame;

    const auto add = [&frame] (juce::Rectangle<float> r)
    {
        if (! r.isEmpty())
            frame.addWithoutMerging (r);
    };

    // Without the bottom line for areas two pixels wide or less.
    if (areaWidth > 2)
    {
        const auto c = juce::jmin (box.getHeight(), frameLine);
        add ({ box.getX(), box.getBottom() - c, box.getWidth(), c });
    }

    const auto top = juce::jmin (panel.getHeight(), frameLine);
    const auto left = juce::jmin (panel.getWidth(), frameLine);
    // The right line gets only what the left leaves of the panel's width. Example: a panel 1.5
    // wide gives a left line of 1.1 and a right line of 0.4.
    const auto right = juce::jmin (panel.getWidth() - left, frameLine);
    const auto sideHeight = panel.getHeight() - top;

    add ({ panel.getX(), panel.getY(), panel.getWidth(), top });
    add ({ panel.getX(), panel.getY() + top, left, sideHeight });
    add ({ panel.getRight() - right, panel.getY() + top, right, sideHeight });
    return frame;
}

//==============================================================================
juce::Rectangle<float> linearBar (int x, int y, int width, int height, float position, bool vertical,
                                  bool fromCentre) noexcept
{
    const auto fx = static_cast<float> (x);
    const auto fy = static_cast<float> (y);
    const auto fw = static_cast<float> (width);
    const auto fh = static_cast<float> (height);

    if (vertical)
    {
        // The position is a pixel coordinate on the slider's axis. Without fromCentre a vertical
        // bar runs from it down to the bottom.
        if (! fromCentre)
            return { fx + 0.5f, position, fw - 1.0f, fy + fh - position };

        const auto centre = fy + fh / 2.0f;
        return { fx + 0.5f, juce::jmin (centre, position), fw - 1.0f, std::abs (position - centre) };
    }

    if (! fromCentre)
        return { fx, fy + 0.5f, position - fx, fh - 1.0f };

    // Example: x 0, width 100 and position 30 give a bar from 30 to the centre at 50, 20 wide; a
    // position of 70 gives 50 to 70.
    const auto centre = fx + fw / 2.0f;
    return { juce::jmin (centre, position), fy + 0.5f, std::abs (position - centre), fh - 1.0f };
}

float linearPointerOffset (float crossSize) noexcept
{
    // Never more than 40 percent of the size across the track, so thin sliders keep the pointer
    // inside.
    return juce::jmin (linearTrackWidth, 0.4f * crossSize);
}

//==============================================================================
juce::Path cornerBrackets (int sliderWidth, int sliderHeight)
{
    // Example: width 102 and height 65 give a 100 span with an inset of 5, so x runs 6 to 96 and y
    // runs 4 to 64, with four L-shaped corners whose arms are 6 long.
    const auto a = juce::jmax (sliderWidth, 2) - 2;
    const auto inset = juce::roundToInt (0.05f * static_cast<float> (a));
    const auto spanW = static_cast<float> (juce::jmax (0, a - 2 * inset));
    const auto spanH = static_cast<float> (juce::jmax (0, juce::jmax (sliderHeight, 5) - 5));
    const auto x0 = static_cast<float> (inset + 1);
    const auto x1 = x0 + spanW;
    const auto y1 = 4.0f + spanH;
    constexpr auto arm = 6.0f;

    juce::Path brackets;
    brackets.startNewSubPath (x0, 4.0f + arm);
    brackets.lineTo (x0, 4.0f);
    brackets.lineTo (x0 + arm, 4.0f);
    brackets.startNewSubPath (x1 - arm, 4.0f);
    brackets.lineTo (x1, 4.0f);
    brackets.lineTo (x1, 4.0f + arm);
    brackets.startNewSubPath (x1, y1 - arm);
    brackets.lineTo (x1, y1);
    brackets.lineTo (x1 - arm, y1);
    brackets.startNewSubPath (x0 + arm, y1);
    brackets.lineTo (x0, y1);
    brackets.lineTo (x0, y1 - arm);
    return brackets;
}

juce::Rectangle<int> withLabelRoom (juce::Rectangle<int> sliderBounds) noexcept
{
    // Takes 14 pixels off the bottom, never leaving a negative height.
    return sliderBounds.withHeight (sliderBounds.getHeight() - juce::jmin (sliderBounds.getHeight(), 14));
}

juce::Slider::SliderLayout boxSliderLayout (int sliderWidth, int sliderHeight) noexcept
{
    // The top 15 pixels, or all of a shorter slider, are left for the label; the text box begins 2
    // pixels below the slider bounds.
    const auto top = juce::jmin (sliderHeight, 15);
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = { 0, top, sliderWidth, sliderHeight - top };
    layout.textBoxBounds = { 0, top + 2, sliderWidth, juce::jmax (0, sliderHeight - top - 2) };
    return layout;
}

juce::Rectangle<int> kitSliderLabelBounds (int sliderWidth, int sliderHeight, int textBoxHeight, int labelHeight) noexcept
{
    // Sits right above the text box at the slider's bottom.
    return { 0, sliderHeight - (textBoxHeight + labelHeight), sliderWidth, labelHeight };
}

juce::Rectangle<int> boxSliderLabelBounds (int sliderWidth, int labelHeight) noexcept
{
    return { 0, 0, sliderWidth, juce::jmax (0, labelHeight) };
}

//==============================================================================
bool isHovered (const juce::Component& slider) noexcept
{
    // Only sliders derived from TovikComponent carry the hover flag; any other reports not
    // hovered.
    const auto* kitSlider = dynamic_cast<const TovikComponent<juce::Slider>*> (&slider);
    return kitSlider != nullptr && kitSlider->hovered;
}

std::optional<juce::Colour> ownTint (const juce::Component& slider)
{
    if (slider.isColourSpecified (tintColourId))
        return slider.findColour (tintColourId);

    return std::nullopt;
}

bool isBipolar (const juce::Slider& slider) noexcept
{
    // A range that starts below zero counts as bipolar.
    return slider.getMinimum() < 0.0;
}

} // namespace tovik::sliderGeometry

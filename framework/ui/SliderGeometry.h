#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <optional>
#include <vector>

namespace tovik::sliderGeometry
{

// The numbers behind the kit's slider drawing, as pure functions so they can be checked on their own. Angles are
// radians clockwise from 12 o'clock, as JUCE's rotary sliders use them.

//==============================================================================
// Knobs

/** The square a knob is drawn in: its centre and its outer radius R. */
struct KnobFrame
{
    juce::Point<float> centre;
    float radius = 0.0f;
};

/** The knob's frame in the area JUCE hands to the drawing: one pixel in from every edge, never negative. */
[[nodiscard]] KnobFrame knobFrame (int x, int y, int width, int height) noexcept;

/** The kit knob's track radius: R - 0.75 rounded down. */
[[nodiscard]] float kitKnobTrackRadius (float outerRadius) noexcept;

/** The kit knob's disc radius: 0.8 of the track radius. */
[[nodiscard]] float kitKnobDiscRadius (float trackRadius) noexcept;

/** The kit knob's pointer, pointing up from the centre (rotate it by the value angle, then move it to the centre). */
[[nodiscard]] juce::Rectangle<float> kitKnobPointer (float trackRadius) noexcept;

/** The product knob's disc and ring radius: R - 3.55. */
[[nodiscard]] float productKnobRadius (float outerRadius) noexcept;

/** The radius of the product knob's value arc: R - 1.5. */
[[nodiscard]] float productValueArcRadius (float outerRadius) noexcept;

/** The product knob's pointer, pointing up from the centre. */
[[nodiscard]] juce::Rectangle<float> productKnobIndicator (float radius, float thickness) noexcept;

/** The product knob's two end marks, left one first: from the ring outwards by 3.66 pixels, at the two ends of a
    288-degree range whatever the slider's own rotary range is.
*/
[[nodiscard]] std::array<juce::Line<float>, 2> productKnobEndMarks (juce::Point<float> centre, float radius) noexcept;

/** A value arc: from where the value counts from to the value's angle. */
struct ArcRange
{
    float start = 0.0f;
    float end = 0.0f;

    [[nodiscard]] bool isEmpty() const noexcept { return start == end; }
};

/** The value arc of a slider position (0..1) over the rotary range: from the range's start, or from its middle when
    the slider's range goes below zero.
*/
[[nodiscard]] ArcRange valueArc (float startAngle, float endAngle, float position, bool bipolar) noexcept;

/** An arc of the given radius around the centre as a path; empty for an empty range. */
[[nodiscard]] juce::Path arcPath (juce::Point<float> centre, float radius, ArcRange range);

//==============================================================================
// Colours

/** A colour shaded while the mouse is over its slider: darker when it is dark, lighter when it is light. */
[[nodiscard]] juce::Colour hoverShade (juce::Colour colour, bool hovered) noexcept;

/** A colour overlaid with the slider's own tint, when it has one. */
[[nodiscard]] juce::Colour tinted (juce::Colour colour, std::optional<juce::Colour> tint) noexcept;

/** The colours of a rotary slider, as found on it. */
struct SliderColours
{
    juce::Colour background, outline, track, fill, thumb;
};

/** The product knob's colours: background, fill and thumb shaded; background, outline and thumb tinted. */
[[nodiscard]] SliderColours productKnobColours (SliderColours found, bool hovered, std::optional<juce::Colour> tint) noexcept;

/** The box slider's colours: background and fill shaded; background and outline tinted. */
[[nodiscard]] SliderColours boxSliderColours (SliderColours found, bool hovered, std::optional<juce::Colour> tint) noexcept;

//==============================================================================
// Box sliders

/** The parts of a box slider drawn in a given area. */
struct BoxGeometry
{
    juce::Rectangle<float> box;   // one pixel in from the area's edges
    juce::Rectangle<float> panel; // the inner panel; its bottom is the box's bottom
    float outlineHeight = 0.0f;   // height of the outline along which the value band is walked
};

[[nodiscard]] BoxGeometry boxGeometry (int x, int y, int width, int height) noexcept;

/** The point of the outline the value band starts from: the "neutral" property when present, else the middle for
    a range that goes below zero, else its start.
*/
[[nodiscard]] float boxNeutral (std::optional<double> neutralProperty, bool bipolar) noexcept;

/** The outer edge of the value band: the points reached walking along the box's outline for the distance between
    the neutral point and the position (the start, each corner passed, the end), from the top's middle for a neutral
    point of one half, else from the outline's end above one half or its start below. Empty when the two coincide.
*/
[[nodiscard]] std::vector<juce::Point<float>> boxBandOuterEdge (const BoxGeometry&, float position, float neutral);

/** A point of the band's outer edge moved into the panel: the band's inner edge. */
[[nodiscard]] juce::Point<float> clampedIntoPanel (const BoxGeometry&, juce::Point<float> point) noexcept;

/** The band: along the outer edge and back along the same points clamped into the panel. Empty for fewer than two
    points.
*/
[[nodiscard]] juce::Path boxBand (const BoxGeometry&, const std::vector<juce::Point<float>>& outerEdge);

/** The box's frame: the base line across the bottom (only when the area is wider than 2 pixels), then the panel's
    top, left and right sides; empty strips are left out.
*/
[[nodiscard]] juce::RectangleList<float> boxFrame (const BoxGeometry&, int areaWidth);

//==============================================================================
// Linear sliders

/** The filled part of a bar slider: from its start to the value position, or from the bar's middle when drawn
    bipolar.
*/
[[nodiscard]] juce::Rectangle<float> linearBar (int x, int y, int width, int height, float position, bool vertical,
                                                bool fromCentre) noexcept;

/** Track width of the kit's linear sliders. */
inline constexpr float linearTrackWidth = 1.5f;

/** Diameter of the kit's linear slider thumb. */
inline constexpr float linearThumbDiameter = 10.0f;

/** How far the two- and three-value pointers sit off their value: 1.5 or less on a thin slider. */
[[nodiscard]] float linearPointerOffset (float crossSize) noexcept;

//==============================================================================
// Brackets and layouts

/** The four open corner brackets around a slider of the given size, in its own coordinates. */
[[nodiscard]] juce::Path cornerBrackets (int sliderWidth, int sliderHeight);

/** A labelled slider's knob area with room for its label between the knob and its value box below. */
[[nodiscard]] juce::Rectangle<int> withLabelRoom (juce::Rectangle<int> sliderBounds) noexcept;

/** The box slider's layout: the label's strip at the top, the box below it and the value written inside the box. */
[[nodiscard]] juce::Slider::SliderLayout boxSliderLayout (int sliderWidth, int sliderHeight) noexcept;

/** The kit's label place: full width, directly above the value box at the bottom. */
[[nodiscard]] juce::Rectangle<int> kitSliderLabelBounds (int sliderWidth, int sliderHeight, int textBoxHeight,
                                                         int labelHeight) noexcept;

/** The box slider's label place: full width at the top. */
[[nodiscard]] juce::Rectangle<int> boxSliderLabelBounds (int sliderWidth, int labelHeight) noexcept;

//==============================================================================
// What the drawing reads from a slider

/** True while the mouse is over a kit slider; false for any other slider. */
[[nodiscard]] bool isHovered (const juce::Component& slider) noexcept;

/** The tint set on the slider itself; a tint of a parent or of the look-and-feel does not count. */
[[nodiscard]] std::optional<juce::Colour> ownTint (const juce::Component& slider);

/** True when the slider's range starts below zero. */
[[nodiscard]] bool isBipolar (const juce::Slider& slider) noexcept;

} // namespace tovik::sliderGeometry

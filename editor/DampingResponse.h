#pragma once

#include "framework/ui/ColourScheme.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

//==============================================================================
// The numbers behind the damping filter control: its axes, the response it draws, where its handles and bands sit
// and the colours it paints with. Pure functions, so each can be checked on its own.
//
// A control of width W and height H draws inside a one-pixel frame: the inner area is (1, 1, W - 2, H - 2). The
// frequency axis is logarithmic from 20 Hz at the inner left edge to 20 kHz at the inner right edge; the level axis
// runs from +6 dB at the inner top to -24 dB at the inner bottom.
namespace dampingDisplay
{

/** The five settings of the loop's damping, as the parameter state holds them: crossovers in hertz, band gains
    linear.
*/
struct Settings
{
    float loFreq = 300.0f, hiFreq = 3000.0f;
    float loGain = 1.0f, midGain = 1.0f, hiGain = 1.0f;
};

/** The width of a crossover handle, in pixels. */
inline constexpr int handleWidth = 30;

/** log10 of the lowest frequency shown, 20 Hz. */
inline constexpr float lowestFrequencyLog = 1.30103f;

/** The level at the top of the inner area and the span of the level axis, in decibels. */
inline constexpr float topDecibels = 6.0f;
inline constexpr float decibelSpan = 30.0f;

//==============================================================================
/** The magnitude of the damping at a frequency, linear: a low shelf at the lower crossover and a high shelf at the
    higher one around the mid gain. The two crossovers may come in either order. Single precision.
*/
[[nodiscard]] float responseMagnitude (const Settings& settings, float frequencyHz) noexcept;

/** The same in decibels. */
[[nodiscard]] float responseDecibels (const Settings& settings, float frequencyHz) noexcept;

//==============================================================================
/** The inner width or height for a control size: size - 2, never negative. */
[[nodiscard]] constexpr int innerSize (int size) noexcept { return size > 2 ? size - 2 : 0; }

/** A frequency's place along the axis: 0 at 20 Hz, 1 at 20 kHz. */
[[nodiscard]] float frequencyPosition (float frequencyHz) noexcept;

/** The frequency at a place along the axis. */
[[nodiscard]] float frequencyAtPosition (float position) noexcept;

/** A frequency's x in a control of the given width. */
[[nodiscard]] float xForFrequency (float frequencyHz, int width) noexcept;

/** The frequency at an x in a control of the given width; nothing when the inner width is empty. */
[[nodiscard]] std::optional<float> frequencyForX (float x, int width) noexcept;

/** A level's y in a control of the given height. */
[[nodiscard]] float yForDecibels (float decibels, int height) noexcept;

//==============================================================================
/** The left edge of the handle of a crossover frequency: its centre on the frequency's pixel. */
[[nodiscard]] int handleX (float frequencyHz, int controlWidth, int widthOfHandle = handleWidth) noexcept;

/** The frequency under a dragged handle's centre, held inside [lowestHz, highestHz] (the parameter's range: a
    handle whose centre reaches the control's edge lies just outside it). Nothing for a control 2 pixels wide or
    less, which has no frequency axis to drag along.
*/
[[nodiscard]] std::optional<float> frequencyForHandle (int handleLeft, int controlWidth, float lowestHz, float highestHz,
                                                       int widthOfHandle = handleWidth) noexcept;

/** Where the crossover handles and the three gain bands sit. */
struct HandleLayout
{
    juce::Rectangle<int> lowHandle, highHandle, lowBand, midBand, highBand;
};

/** The three bands around handles at the given left edges: the low band from the control's left edge to the low
    handle, the mid band between the two handles (empty when they have crossed), the high band from the high handle
    to the control's right edge. No band overlaps a handle while the low handle is not right of the high one; once
    they have crossed, the low band can reach over the high handle and the high band over the low one.
*/
[[nodiscard]] HandleLayout bandLayout (int lowHandleLeft, int highHandleLeft, int controlWidth, int controlHeight,
                                       int widthOfHandle = handleWidth) noexcept;

//==============================================================================
/** The colours of one painting. */
struct Colours
{
    juce::Colour background, outline, fineGrid, coarseGrid, curve, hover;
};

/** The colours from the scheme's display entries and the curve colour; a tint, when given, is laid over everything
    except the curve.
*/
[[nodiscard]] Colours colours (const tovik::ColourScheme& scheme, juce::Colour curve, std::optional<juce::Colour> tint) noexcept;

/** The thin grid: level lines at -6, -12, -18 and -24 dB and frequency lines at 30-90 Hz, 200-900 Hz and
    2-10 kHz, each 0.6 pixels wide.
*/
[[nodiscard]] juce::RectangleList<float> fineGrid (int width, int height);

/** The strong grid: the 0 dB line and lines at 100 Hz, 1 kHz and 10 kHz, each 0.7 pixels wide. */
[[nodiscard]] juce::RectangleList<float> coarseGrid (int width, int height);

/** The number of curve points across the inner width at a physical pixel scale: one per device pixel. */
[[nodiscard]] int curvePointCount (int width, float physicalPixelScale) noexcept;

/** The response curve through one point per device pixel of the inner width. */
[[nodiscard]] juce::Path responseCurve (const Settings& settings, int width, int height, float physicalPixelScale);

/** Stroke width of the curve, in pixels. */
inline constexpr float curveThickness = 1.8f;

/** The 1.1-pixel line on a crossover frequency, across the inner height. */
[[nodiscard]] juce::Rectangle<float> crossoverLine (float frequencyHz, int width, int height) noexcept;

/** The 6-pixel hover fill on a crossover frequency, across the inner height. */
[[nodiscard]] juce::Rectangle<float> hoverFill (float frequencyHz, int width, int height) noexcept;

/** The rectangle the 1.1-pixel frame is drawn along. */
[[nodiscard]] juce::Rectangle<float> frameRectangle (int width, int height) noexcept;

/** Thickness of the frame, in pixels. */
inline constexpr float frameThickness = 1.1f;

} // namespace dampingDisplay

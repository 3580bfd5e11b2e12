#pragma once

#include "framework/ui/ColourScheme.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace tovik::levelMeterGeometry
{

// The level meter's picture as numbers: pure functions, so the scale, the zones and the tick can be checked alone.

/** The quietest level on the scale (the left end) and the two zone borders, in dB. */
inline constexpr float floorDecibels = -60.0f;
inline constexpr float midZoneDecibels = -12.0f;
inline constexpr float highZoneDecibels = -3.0f;

/** A linear amplitude in dB, never above 0: 20 log10 (v), limited to 0. Silence (0 or below) and NaN give minus
    infinity, which lies left of the scale.
*/
[[nodiscard]] float amplitudeToDecibels (float amplitude) noexcept;

/** The inner width of a meter W pixels wide: max (W, 2) - 2. */
[[nodiscard]] float innerWidth (int width) noexcept;

/** The x of a dB value in a meter W pixels wide, on the exponential scale: -60 dB at 1, 0 dB at W - 3.5. */
[[nodiscard]] float xForDecibels (float decibels, int width) noexcept;

/** The vertical band the bars may occupy: from y 1.3 to max (H - 2, 0.3) + 1 (1.3 to 7 in an 8-pixel meter). */
[[nodiscard]] juce::Range<float> barBand (int height) noexcept;

/** What one channel's strip draws. Empty rectangles draw nothing. */
struct Strip
{
    juce::Rectangle<float> low, mid, high;

    /** The held peak's tick. */
    juce::Rectangle<float> tick;

    /** True when the tick takes the over colour (the peak is at or above full scale). */
    bool tickOver = false;

    bool operator== (const Strip& other) const noexcept
    {
        return low == other.low && mid == other.mid && high == other.high && tick == other.tick && tickOver == other.tickOver;
    }

    bool operator!= (const Strip& other) const noexcept { return ! operator== (other); }
};

/** The strip of channel `index` (from 0) for a level and a held peak (linear amplitudes) in a meter of W x H. */
[[nodiscard]] Strip strip (int index, float level, float peak, int width, int height) noexcept;

/** The line between the strips of channels 0 and 1: (1, 3, inner width, 1). */
[[nodiscard]] juce::Rectangle<float> separator (int width) noexcept;

/** The meter's colours: the zones, the tick's two colours and the separator line. */
struct Colours
{
    juce::Colour low, mid, high, peak, over, line;
};

/** The colours from a scheme. A tint turns the low zone into a grey of its lightness under the tint, and the mid
    zone into the same grey taken from the tinted low zone; the high zone and the ticks keep the scheme's colours.
*/
[[nodiscard]] Colours colours (const ColourScheme& scheme, std::optional<juce::Colour> tint) noexcept;

} // namespace tovik::levelMeterGeometry

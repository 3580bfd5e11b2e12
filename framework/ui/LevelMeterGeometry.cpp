/*
 * Turns channel levels into the meter's rectangles and colours. Amplitudes become dB, dB become x
 * on an exponential scale, and each strip is cut into low, mid and high zone bars plus a peak
 * tick. Every rectangle goes through span, so a reversed or NaN extent yields an empty rectangle.
 */
#include "framework/ui/LevelMeterGeometry.h"

#include <cmath>
#include <limits>

namespace tovik::levelMeterGeometry
{

namespace
{
/** A rectangle from x0 to x1 and y0 to y1; empty when either extent comes out negative. */
juce::Rectangle<float> span (float x0, float x1, float y0, float y1) noexcept
{
    // The tests are written as negated >= so that NaN extents fail as well.
    if (! (x1 - x0 >= 0.0f) || ! (y1 - y0 >= 0.0f))
        return {};

    return { x0, y0, x1 - x0, y1 - y0 };
}
} // namespace

float amplitudeToDecibels (float amplitude) noexcept
{
    if (! (amplitude > 0.0f))
        return -std::numeric_limits<float>::infinity();

    return std::fmin (20.0f * std::log10 (amplitude), 0.0f);
}

float innerWidth (int width) noexcept
{
    return static_cast<float> (juce::jmax (width, 2) - 2);
}

float xForDecibels (float decibels, int width) noexcept
{
    const auto scaleLength = innerWidth (width) - 2.5f;
    // 2^((dB + 60) / 20) runs from 1 at -60 dB to 8 at 0 dB, and subtracting 1 then dividing by 7
    // maps that to 0..1. With W = 100 the scale is 95.5 long, and -12 dB gives 2^2.4 ≈ 5.28, so x
    // ≈ 59.4.
    return 1.0f + scaleLength * (std::exp2 ((decibels + 60.0f) / 20.0f) - 1.0f) / 7.0f;
}

juce::Range<float> barBand (int height) noexcept
{
    const auto innerHeight = static_cast<float> (juce::jmax (height, 2) - 2);
    return { 1.3f, juce::jmax (innerHeight, 0.3f) + 1.0f };
}

Strip strip (int index, float level, float peak, int width, int height) noexcept
{
    const auto band = barBand (height);
    // The strips step 3.4 pixels apart and are clipped to the band: channel 0 starts at y 1.3,
    // channel 1 at 4.7.
    const auto y = 1.3f + 3.4f * static_cast<float> (index);
    const auto top = juce::jmax (band.getStart(), y);
    const auto bottom = juce::jmin (band.getEnd(), y + 1.0f);
    const auto rightEnd = innerWidth (width) + 1.0f;

    const auto midStart = xForDecibels (midZoneDecibels, width);
    const auto highStart = xForDecibels (highZoneDecibels, width);

    Strip s;
    const auto levelDecibels = amplitudeToDecibels (level);
    const auto levelX = xForDecibels (levelDecibels, width);

    if (levelDecibels > floorDecibels)
        s.low = span (1.0f, juce::jmin (levelX, midStart - 1.0f, rightEnd), top, bottom);

    if (levelDecibels > midZoneDecibels)
        s.mid = span (juce::jmax (1.0f, midStart), juce::jmin (levelX, highStart - 1.0f, rightEnd), top, bottom);

    if (levelDecibels > highZoneDecibels)
        s.high = span (juce::jmax (1.0f, highStart), juce::jmin (levelX, rightEnd), top, bottom);

    const auto peakDecibels = amplitudeToDecibels (peak);
    const auto peakX = xForDecibels (peakDecibels, width);
    // The tick is 1.5 pixels wide and starts one pixel right of the peak. A silent peak lies far
    // left of 1, so its span is reversed and empty.
    s.tick = span (juce::jmax (1.0f, peakX + 1.0f), juce::jmin (rightEnd, peakX + 2.5f), top, bottom);
    s.tickOver = peakDecibels >= 0.0f;
    return s;
}

juce::Rectangle<float> separator (int width) noexcept
{
    return { 1.0f, 3.0f, innerWidth (width), 1.0f };
}

Colours colours (const ColourScheme& scheme, std::optional<juce::Colour> tint) noexcept
{
    Colours c { scheme.meterLow, scheme.meterMid, scheme.meterHigh, scheme.meterPeak, scheme.meterOver,
                scheme.text.contrasting (0.1f).contrasting (0.1f) };

    if (tint.has_value())
    {
        c.low = c.low.withSaturationHSL (0.0f).overlaidWith (*tint);
        // This must follow the low-zone assignment, because it reads the already tinted low
        // colour.
        c.mid = c.low.withSaturationHSL (0.0f).overlaidWith (*tint);
    }

    return c;
}

} // namespace tovik::levelMeterGeometry

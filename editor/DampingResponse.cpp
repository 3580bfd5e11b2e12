/*
 * Works out everything the damping control draws and where its widgets go, from the settings and
 * pixel sizes alone. Positions along the frequency axis run from 0 to 1 across three decades. They
 * map to x through the inner width plus the one-pixel frame offset. The response multiplies a low
 * and a high shelf around the mid gain. responseCurve samples it in decibels once per device
 * pixel. Grid lines, crossover lines and fills are thin float rectangles centred on their axis
 * positions, while bandLayout and handleX place the widgets in whole pixels.
 */
#include "editor/DampingResponse.h"

#include <cmath>

namespace dampingDisplay
{

namespace
{
/** The frequencies of the thin grid's lines, as positions along the axis. */
const float fineGridPositions[] = {
    frequencyPosition (30.0f),   frequencyPosition (40.0f),   frequencyPosition (50.0f),   frequencyPosition (60.0f),
    frequencyPosition (70.0f),   frequencyPosition (80.0f),   frequencyPosition (90.0f),   frequencyPosition (200.0f),
    frequencyPosition (300.0f),  frequencyPosition (400.0f),  frequencyPosition (500.0f),  frequencyPosition (600.0f),
    frequencyPosition (700.0f),  frequencyPosition (800.0f),  frequencyPosition (900.0f),  frequencyPosition (2000.0f),
    frequencyPosition (3000.0f), frequencyPosition (4000.0f), frequencyPosition (5000.0f), frequencyPosition (6000.0f),
    frequencyPosition (7000.0f), frequencyPosition (8000.0f), frequencyPosition (9000.0f), frequencyPosition (10000.0f),
};

/** 100 Hz, 1 kHz and 10 kHz. */
const float coarseGridPositions[] = { 0.23299f, 0.566323f, 0.899657f };

/** The thin grid's level lines, as fractions of the inner height from the top: -6, -12, -18 and -24 dB. */
const float fineLevelFractions[] = { 0.4f, 0.6f, 0.8f, 1.0f };

/** The 0 dB line, as a fraction of the inner height from the top. */
constexpr float zeroDecibelFraction = 0.2f;

// For example, width 602 gives an inner width of 600, so position 0.5 lands at x = 301.
float xAtPosition (float position, int width) noexcept
{
    return static_cast<float> (innerSize (width)) * position + 1.0f;
}
} // namespace

//==============================================================================
float responseMagnitude (const Settings& settings, float frequencyHz) noexcept
{
    // Sorting the crossovers keeps the low shelf on the lower one even after the handles have
    // crossed.
    const auto fa = std::min (settings.loFreq, settings.hiFreq);
    const auto fb = std::max (settings.loFreq, settings.hiFreq);
    // The shelf gains are taken relative to the mid gain, so midGain scales the whole curve.
    const auto rl = settings.loGain / settings.midGain;
    const auto rh = settings.hiGain / settings.midGain;
    const auto sqrtRl = std::sqrt (rl);
    const auto sqrtRh = std::sqrt (rh);

    const auto f2 = frequencyHz * frequencyHz;
    const auto fa2 = fa * fa;
    const auto fb2 = fb * fb;

    // The shelves' squared magnitudes, multiplied before the one square root.
    const auto lowNumerator = f2 + sqrtRl * fa2;
    // At f = fa, the numerator and denominator both equal fa2 (1 + sqrtRl), so the low shelf gives
    // sqrt (rl), halfway in decibels. Towards 0 Hz it gives rl, so the magnitude tends to loGain;
    // towards high frequencies it gives 1.
    const auto lowDenominator = fa2 + sqrtRl * f2;
    const auto highNumerator = fb2 + sqrtRh * f2;
    // The mirror image: towards high frequencies this shelf gives rh, so the magnitude tends to
    // hiGain; towards 0 Hz it gives 1.
    const auto highDenominator = f2 + sqrtRh * fb2;
    const auto lowSquared = rl * (lowNumerator * lowNumerator) / (lowDenominator * lowDenominator);
    const auto highSquared = rh * (highNumerator * highNumerator) / (highDenominator * highDenominator);

    return settings.midGain * std::sqrt (lowSquared * highSquared);
}

float responseDecibels (const Settings& settings, float frequencyHz) noexcept
{
    return 20.0f * std::log10 (responseMagnitude (settings, frequencyHz));
}

//==============================================================================
float frequencyPosition (float frequencyHz) noexcept
{
    // Dividing by 3 spans the three decades: 20 Hz gives 0, and log10 (20000) = 4.30103 gives 1.
    return (std::log10 (frequencyHz) - lowestFrequencyLog) / 3.0f;
}

float frequencyAtPosition (float position) noexcept
{
    return std::pow (10.0f, position * 3.0f + lowestFrequencyLog);
}

float xForFrequency (float frequencyHz, int width) noexcept
{
    return xAtPosition (frequencyPosition (frequencyHz), width);
}

std::optional<float> frequencyForX (float x, int width) noexcept
{
    const auto inner = innerSize (width);

    if (inner <= 0)
        return std::nullopt;

    // The inverse of xAtPosition.
    return frequencyAtPosition ((x - 1.0f) / static_cast<float> (inner));
}

float yForDecibels (float decibels, int height) noexcept
{
    // With height 302, 0 dB lands at 1 + 300 × 6 / 30 = 61, the 0.2 fraction the coarse grid uses.
    return 1.0f + static_cast<float> (innerSize (height)) * (topDecibels - decibels) / decibelSpan;
}

//==============================================================================
int handleX (float frequencyHz, int controlWidth, int widthOfHandle) noexcept
{
    // For example, width 602 and 300 Hz give position 0.392, a centre of 236.2, rounded to 236,
    // then minus 30 / 2 = 15, giving a left edge of 221.
    return juce::roundToInt (static_cast<float> (controlWidth - 2) * frequencyPosition (frequencyHz) + 1.0f) - widthOfHandle / 2;
}

std::optional<float> frequencyForHandle (int handleLeft, int controlWidth, float lowestHz, float highestHz,
                                         int widthOfHandle) noexcept
{
    // The centre is found with the same integer half width that handleX subtracts, so converting a
    // position to a frequency and back returns near the same frequency.
    const auto frequency = frequencyForX (static_cast<float> (handleLeft + widthOfHandle / 2), controlWidth);

    if (! frequency.has_value())
        return std::nullopt;

    return juce::jlimit (lowestHz, highestHz, *frequency);
}

HandleLayout bandLayout (int lowHandleLeft, int highHandleLeft, int controlWidth, int controlHeight,
                         int widthOfHandle) noexcept
{
    HandleLayout layout;
    const auto height = std::max (controlHeight, 0);
    layout.lowHandle = { lowHandleLeft, 0, widthOfHandle, height };
    layout.highHandle = { highHandleLeft, 0, widthOfHandle, height };

    const auto lowRight = lowHandleLeft + widthOfHandle;
    const auto highRight = highHandleLeft + widthOfHandle;
    // When the low handle sticks out past the left edge, its left is negative and the band becomes
    // zero wide at that x.
    layout.lowBand = { std::min (lowHandleLeft, 0), 0, std::max (lowHandleLeft, 0), controlHeight };
    // When the handles cross, highHandleLeft is less than lowRight, so the mid band starts at the
    // high handle with zero width.
    layout.midBand = { std::min (highHandleLeft, lowRight), 0, std::max (highHandleLeft - lowRight, 0), controlHeight };
    // When the high handle reaches past the right edge, the high band is zero wide.
    layout.highBand = { highRight, 0, std::max (controlWidth - highRight, 0), controlHeight };
    return layout;
}

//==============================================================================
Colours colours (const tovik::ColourScheme& scheme, juce::Colour curve, std::optional<juce::Colour> tint) noexcept
{
    const auto foreground = scheme.displayForeground;
    Colours c;
    c.background = scheme.displayBackground;
    c.outline = scheme.displayOutline;
    // Mixed 80 % towards the background for faint lines; the coarse grid below is mixed only 30 %,
    // so it stands out more.
    c.fineGrid = foreground.interpolatedWith (c.background, 0.8f);
    c.coarseGrid = foreground.interpolatedWith (c.background, 0.3f);
    c.curve = curve;

    if (tint.has_value())
    {
        c.background = c.background.overlaidWith (*tint);
        c.outline = c.outline.overlaidWith (*tint);
        c.fineGrid = c.fineGrid.overlaidWith (*tint);
        c.coarseGrid = c.coarseGrid.overlaidWith (*tint);
    }

    // Derived after the tint, so the hover colour follows it.
    c.hover = c.outline.interpolatedWith (c.background, 0.9f);
    return c;
}

juce::RectangleList<float> fineGrid (int width, int height)
{
    const auto innerWidth = static_cast<float> (innerSize (width));
    const auto innerHeight = static_cast<float> (innerSize (height));
    juce::RectangleList<float> lines;

    // Level lines need inner width and frequency lines need inner height; each line is offset by
    // half its thickness so that it is centred on its value.
    if (innerWidth > 0.0f)
        for (auto fraction : fineLevelFractions)
            lines.addWithoutMerging ({ 1.0f, 1.0f + fraction * innerHeight - 0.3f, innerWidth, 0.6f });

    if (innerHeight > 0.0f)
        for (auto position : fineGridPositions)
            lines.addWithoutMerging ({ xAtPosition (position, width) - 0.3f, 1.0f, 0.6f, innerHeight });

    return lines;
}

juce::RectangleList<float> coarseGrid (int width, int height)
{
    const auto innerWidth = static_cast<float> (innerSize (width));
    const auto innerHeight = static_cast<float> (innerSize (height));
    juce::RectangleList<float> lines;

    if (innerWidth > 0.0f)
        lines.addWithoutMerging ({ 1.0f, 1.0f + zeroDecibelFraction * innerHeight - 0.35f, innerWidth, 0.7f });

    if (innerHeight > 0.0f)
        for (auto position : coarseGridPositions)
            lines.addWithoutMerging ({ xAtPosition (position, width) - 0.35f, 1.0f, 0.7f, innerHeight });

    return lines;
}

int curvePointCount (int width, float physicalPixelScale) noexcept
{
    // For example, an inner width of 600 at scale 2 gives 1200 points.
    return static_cast<int> (std::ceil (static_cast<float> (innerSize (width)) * physicalPixelScale));
}

juce::Path responseCurve (const Settings& settings, int width, int height, float physicalPixelScale)
{
    const auto innerWidth = static_cast<float> (innerSize (width));
    const auto n = curvePointCount (width, physicalPixelScale);

    juce::Path curve;
    // The first point is 20 Hz at the inner left edge.
    curve.startNewSubPath (1.0f, yForDecibels (responseDecibels (settings, 20.0f), height));

    if (n >= 2)
    {
        const auto step = 1.0f / static_cast<float> (n);
        auto t = 0.0f;

        for (int i = 1; i < n; ++i)
        {
            t += step;
            // 20 × 1000^t is frequencyAtPosition written out; t = 0.5 gives about 632 Hz.
            curve.lineTo (innerWidth * t + 1.0f, yForDecibels (responseDecibels (settings, 20.0f * std::pow (1000.0f, t)), height));
        }
    }

    return curve;
}

juce::Rectangle<float> crossoverLine (float frequencyHz, int width, int height) noexcept
{
    // Offset by half the 1.1-pixel width, so the line is centred on the frequency.
    return { xForFrequency (frequencyHz, width) - 0.55f, 1.0f, 1.1f, static_cast<float> (innerSize (height)) };
}

juce::Rectangle<float> hoverFill (float frequencyHz, int width, int height) noexcept
{
    return { xForFrequency (frequencyHz, width) - 3.0f, 1.0f, 6.0f, static_cast<float> (innerSize (height)) };
}

juce::Rectangle<float> frameRectangle (int width, int height) noexcept
{
    // Inset 0.45 from the outer edge on each side, so the 1.1-pixel frame is symmetric on all four
    // sides.
    return { 0.45f, 0.45f, static_cast<float> (innerSize (width)) + 1.1f, static_cast<float> (innerSize (height)) + 1.1f };
}

} // namespace dampingDisplay

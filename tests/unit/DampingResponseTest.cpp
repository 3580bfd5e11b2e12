// The numbers behind the damping filter control: the response it draws, its axes, where its handles and bands sit
// and what it paints with. The drawing itself is probed in the editor tests.

#include "editor/DampingResponse.h"

#include "processor/engine/FeedbackLoop.h"
#include "product/parameters/ParameterRanges.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using dampingDisplay::Settings;

//==============================================================================
TEST (DampingResponse, LevelsAtChosenFrequencies)
{
    // Expected levels worked out separately from the two shelves' magnitudes in double precision.
    struct Case
    {
        const char* name;
        Settings settings;
        float frequencyHz, decibels, tolerance;
    };

    const Settings lowCut { 300.0f, 3000.0f, 0.1f, 1.0f, 1.0f };
    const Settings midCut { 300.0f, 3000.0f, 1.0f, 0.1f, 1.0f };
    const Settings highCut { 300.0f, 3000.0f, 1.0f, 1.0f, 0.1f };
    const Settings mixed { 150.0f, 6000.0f, 0.5f, 0.8f, 0.2f };

    const Case cases[] {
        { "defaults", Settings(), 20.0f, 0.0f, 1.0e-5f },
        { "defaults", Settings(), 300.0f, 0.0f, 1.0e-5f },
        { "defaults", Settings(), 949.0f, 0.0f, 1.0e-5f },
        { "defaults", Settings(), 3000.0f, 0.0f, 1.0e-5f },
        { "defaults", Settings(), 20000.0f, 0.0f, 1.0e-5f },

        { "low gain 0.1", lowCut, 20.0f, -19.891f, 0.005f },
        { "low gain 0.1", lowCut, 100.0f, -17.685f, 0.005f },
        { "low gain 0.1", lowCut, 300.0f, -10.0f, 0.005f }, // half the shelf's level at its crossover
        { "low gain 0.1", lowCut, 949.0f, -2.115f, 0.005f },
        { "low gain 0.1", lowCut, 3000.0f, -0.243f, 0.005f },
        { "low gain 0.1", lowCut, 20000.0f, -0.006f, 0.005f },

        { "mid gain 0.1", midCut, 20.0f, -0.108f, 0.005f },
        { "mid gain 0.1", midCut, 300.0f, -9.757f, 0.005f },
        { "mid gain 0.1", midCut, 949.0f, -15.768f, 0.005f },
        { "mid gain 0.1", midCut, 3000.0f, -9.757f, 0.005f },
        { "mid gain 0.1", midCut, 10000.0f, -1.909f, 0.005f },
        { "mid gain 0.1", midCut, 20000.0f, -0.530f, 0.005f },

        { "high gain 0.1", highCut, 20.0f, -0.001f, 0.005f },
        { "high gain 0.1", highCut, 300.0f, -0.243f, 0.005f },
        { "high gain 0.1", highCut, 949.0f, -2.117f, 0.005f },
        { "high gain 0.1", highCut, 3000.0f, -10.0f, 0.005f },
        { "high gain 0.1", highCut, 10000.0f, -18.068f, 0.005f },
        { "high gain 0.1", highCut, 20000.0f, -19.465f, 0.005f },

        { "all three gains apart", mixed, 20.0f, -5.949f, 0.005f },
        { "all three gains apart", mixed, 949.0f, -2.355f, 0.005f },
        { "all three gains apart", mixed, 20000.0f, -12.924f, 0.005f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (c.frequencyHz) + " Hz");
        EXPECT_NEAR (dampingDisplay::responseDecibels (c.settings, c.frequencyHz), c.decibels, c.tolerance);
    }

    // Far from both crossovers each band shows its own gain.
    for (const auto f : { 3000.0f, 5000.0f, 10000.0f, 20000.0f })
        EXPECT_NEAR (dampingDisplay::responseDecibels (lowCut, f), 0.0f, 0.25f) << f << " Hz";
}

TEST (DampingResponse, CrossoversInEitherOrderGiveTheSameCurve)
{
    const Settings settings[] {
        { 300.0f, 3000.0f, 0.1f, 1.0f, 1.0f },
        { 300.0f, 3000.0f, 1.0f, 0.1f, 1.0f },
        { 300.0f, 3000.0f, 1.0f, 1.0f, 0.1f },
        { 80.0f, 12000.0f, 0.3f, 0.6f, 0.9f },
        { 1000.0f, 1000.0f, 0.2f, 0.5f, 1.0f },
    };

    for (const auto& s : settings)
    {
        Settings swapped = s;
        std::swap (swapped.loFreq, swapped.hiFreq);

        for (auto f = 20.0f; f <= 20000.0f; f *= 1.1f)
            ASSERT_EQ (dampingDisplay::responseDecibels (swapped, f), dampingDisplay::responseDecibels (s, f))
                << s.loFreq << " / " << s.hiFreq << " Hz at " << f << " Hz";
    }
}

TEST (DampingResponse, EqualGainsGiveAFlatLevel)
{
    for (const auto k : { 0.1f, 0.5f, 1.0f })
        for (auto f = 20.0f; f <= 20000.0f; f *= 1.5f)
            EXPECT_NEAR (dampingDisplay::responseDecibels ({ 300.0f, 3000.0f, k, k, k }, f), 20.0f * std::log10 (k), 1.0e-4f)
                << k << " at " << f << " Hz";
}

TEST (DampingResponse, DrawnLevelsAreWhatTheLoopsShelvesDo)
{
    // A sine through the loop's damping, measured after it settles, against the drawn level. At 96 kHz the
    // shelves' digital response stays within 0.07 dB of the drawn one up to 6 kHz.
    constexpr double sampleRate = 96000.0;
    constexpr int second = 96000;

    const Settings settings[] {
        { 300.0f, 3000.0f, 0.1f, 1.0f, 1.0f },
        { 300.0f, 3000.0f, 1.0f, 0.1f, 1.0f },
        { 300.0f, 3000.0f, 1.0f, 1.0f, 0.1f },
        { 2000.0f, 120.0f, 0.5f, 0.8f, 0.2f },
    };

    for (const auto& s : settings)
    {
        for (const auto f : { 30.0f, 100.0f, 300.0f, 949.0f, 3000.0f, 6000.0f })
        {
            SCOPED_TRACE (juce::String (s.loFreq) + " / " + juce::String (s.hiFreq) + " Hz, " + juce::String (f) + " Hz");

            std::atomic<float> tempo { 120.0f };
            DelayTimeInput predelay (2.0f, tempo);
            FeedbackLoop loop (tempo, predelay);
            FeedbackLoop::Targets targets;
            targets.lowFrequencyHz = s.loFreq;
            targets.highFrequencyHz = s.hiFreq;
            targets.lowGain = s.loGain;
            targets.midGain = s.midGain;
            targets.highGain = s.hiGain;
            targets.polarity = 1.0f;
            loop.jumpTo (targets);
            loop.prepare (sampleRate, 1, targets);
            loop.setTargets (targets);
            loop.beginBlock();

            double sumIn = 0.0, sumOut = 0.0;

            for (int n = 0; n < 2 * second; ++n)
            {
                const auto x = static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * static_cast<double> (f) * n / sampleRate));
                const auto wetL = lanes::left (loop.dampAndStore (lanes::pair (x, x), 1.0f, 0));

                if (n >= second) // a whole number of periods after a second of settling
                {
                    sumIn += static_cast<double> (x * x);
                    sumOut += static_cast<double> (wetL * wetL);
                }
            }

            const auto measured = static_cast<float> (10.0 * std::log10 (sumOut / sumIn));
            EXPECT_NEAR (measured, dampingDisplay::responseDecibels (s, f), 0.1f);
        }
    }
}

//==============================================================================
TEST (DampingResponse, FrequencyAndLevelAxesRunInsideTheFrame)
{
    // 20 Hz and 20 kHz on the inner area's left and right edges, +6 dB and -24 dB on its top and bottom.
    EXPECT_NEAR (dampingDisplay::xForFrequency (20.0f, 140), 1.0f, 1.0e-4f);
    EXPECT_NEAR (dampingDisplay::xForFrequency (20000.0f, 140), 139.0f, 1.0e-3f);
    EXPECT_NEAR (dampingDisplay::xForFrequency (300.0f, 140), 55.1002f, 1.0e-3f);
    EXPECT_NEAR (dampingDisplay::xForFrequency (1000.0f, 140), 79.1526f, 1.0e-3f);
    EXPECT_NEAR (dampingDisplay::yForDecibels (6.0f, 87), 1.0f, 1.0e-5f);
    EXPECT_NEAR (dampingDisplay::yForDecibels (0.0f, 87), 18.0f, 1.0e-4f);
    EXPECT_NEAR (dampingDisplay::yForDecibels (-24.0f, 87), 86.0f, 1.0e-4f);

    for (const auto f : { 20.0f, 63.0f, 300.0f, 949.0f, 3000.0f, 20000.0f })
        EXPECT_NEAR (*dampingDisplay::frequencyForX (dampingDisplay::xForFrequency (f, 140), 140), f, f * 1.0e-5f) << f;

    // A control with no inner area has no axis to read back.
    for (const auto size : { 2, 1, 0, -5 })
        EXPECT_FALSE (dampingDisplay::frequencyForX (1.0f, size).has_value()) << size;
}

TEST (DampingResponse, HandlesCentreOnTheirCrossoversAndBandsFillTheGaps)
{
    // The control places its handles at their crossovers' x and lays the bands out around them.
    const Settings settings;
    const auto layout = dampingDisplay::bandLayout (dampingDisplay::handleX (settings.loFreq, 140),
                                                    dampingDisplay::handleX (settings.hiFreq, 140), 140, 87);

    // x(300 Hz) = 55.1 and x(3000 Hz) = 101.1: the 30-pixel handles' left edges 15 pixels before.
    EXPECT_EQ (layout.lowHandle, juce::Rectangle<int> (40, 0, 30, 87));
    EXPECT_EQ (layout.highHandle, juce::Rectangle<int> (86, 0, 30, 87));
    EXPECT_EQ (layout.lowBand, juce::Rectangle<int> (0, 0, 40, 87));
    EXPECT_EQ (layout.midBand, juce::Rectangle<int> (70, 0, 16, 87));
    EXPECT_EQ (layout.highBand, juce::Rectangle<int> (116, 0, 24, 87));

    EXPECT_EQ (dampingDisplay::handleX (20.0f, 140), -14);
    EXPECT_EQ (dampingDisplay::handleX (20000.0f, 140), 124);
}

TEST (DampingResponse, BandsStayClearOfTheHandlesAndCrossedHandlesCloseTheMidBand)
{
    struct Case
    {
        int low, high;
        bool crossed;
    };

    // Handles in order, touching, at the control's edges, and dragged past each other.
    const Case cases[] { { 40, 86, false }, { 40, 70, false }, { -15, 125, false }, { 86, 40, true },
                         { 60, 50, true },  { 125, -15, true }, { 40, 40, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.low) + ", " + juce::String (c.high));
        const auto layout = dampingDisplay::bandLayout (c.low, c.high, 140, 87);

        for (const auto& band : { layout.lowBand, layout.midBand, layout.highBand })
            EXPECT_GE (band.getWidth(), 0);

        if (c.crossed)
        {
            // The outer bands then reach under the other handle, which lies above them and takes the clicks.
            EXPECT_TRUE (layout.midBand.isEmpty()) << layout.midBand.toString();
            continue;
        }

        for (const auto& band : { layout.lowBand, layout.midBand, layout.highBand })
        {
            EXPECT_FALSE (band.intersects (layout.lowHandle)) << band.toString();
            EXPECT_FALSE (band.intersects (layout.highHandle)) << band.toString();
        }

        // Together the bands and handles cover the control from edge to edge.
        EXPECT_EQ (layout.lowBand.getWidth(), std::max (c.low, 0));
        EXPECT_EQ (layout.midBand.getX(), c.low + 30);
        EXPECT_EQ (layout.midBand.getRight(), c.high);
        EXPECT_EQ (layout.highBand.getX(), c.high + 30);
        EXPECT_EQ (layout.highBand.getRight(), std::max (140, c.high + 30));
    }
}

TEST (DampingResponse, FrequencyFromADraggedHandle)
{
    const auto range = parameterRanges::loFreq;
    const auto frequency = [&] (int handleLeft, int width)
    { return dampingDisplay::frequencyForHandle (handleLeft, width, range.start, range.end); };

    // The handle of each pixel gives back the frequency on that pixel.
    for (const auto f : { 20.0f, 300.0f, 3000.0f, 20000.0f })
        EXPECT_EQ (dampingDisplay::handleX (*frequency (dampingDisplay::handleX (f, 140), 140), 140), dampingDisplay::handleX (f, 140)) << f;

    EXPECT_NEAR (*frequency (40, 140), 298.5f, 0.1f);
    EXPECT_NEAR (*frequency (-14, 140), 20.0f, 1.0e-3f);

    // The constrainer lets the centre reach the control's edges (0 and W), where the axis lies just beyond
    // 20 Hz and 20 kHz (19.0 Hz and 21.0 kHz at 140 pixels): the frequency stops at the parameter's range.
    for (const auto width : { 140, 3, 180, 600 })
    {
        EXPECT_EQ (*frequency (-15, width), 20.0f) << width;
        EXPECT_EQ (*frequency (width - 15, width), 20000.0f) << width;
        EXPECT_EQ (*frequency (-400, width), 20.0f) << width;
        EXPECT_EQ (*frequency (width + 400, width), 20000.0f) << width;
    }

    // A control 2 pixels wide or less has no axis to drag along: the drag is ignored, not divided by zero.
    for (const auto width : { 2, 1, 0, -3 })
        EXPECT_FALSE (frequency (0, width).has_value()) << width;
}

//==============================================================================
TEST (DampingResponse, GridsAreOneRectangleListPerColour)
{
    const auto fine = dampingDisplay::fineGrid (140, 87);
    const auto coarse = dampingDisplay::coarseGrid (140, 87);

    // Four level lines and 24 frequency lines; the 0 dB line and three decade lines.
    ASSERT_EQ (fine.getNumRectangles(), 28);
    ASSERT_EQ (coarse.getNumRectangles(), 4);

    EXPECT_EQ (fine.getRectangle (0), juce::Rectangle<float> (1.0f, 1.0f + 0.4f * 85.0f - 0.3f, 138.0f, 0.6f));
    EXPECT_EQ (fine.getRectangle (3), juce::Rectangle<float> (1.0f, 1.0f + 85.0f - 0.3f, 138.0f, 0.6f));
    EXPECT_NEAR (fine.getRectangle (4).getCentreX(), dampingDisplay::xForFrequency (30.0f, 140), 1.0e-4f);
    EXPECT_NEAR (fine.getRectangle (27).getCentreX(), dampingDisplay::xForFrequency (10000.0f, 140), 1.0e-4f);
    EXPECT_EQ (fine.getRectangle (27).getHeight(), 85.0f);

    EXPECT_NEAR (coarse.getRectangle (0).getCentreY(), dampingDisplay::yForDecibels (0.0f, 87), 1.0e-4f);
    EXPECT_FLOAT_EQ (coarse.getRectangle (0).getHeight(), 0.7f);

    for (int i = 1; i < 4; ++i)
        EXPECT_NEAR (coarse.getRectangle (i).getCentreX(), dampingDisplay::xForFrequency (std::pow (10.0f, static_cast<float> (i + 1)), 140), 1.0e-3f);

    // Without an inner width there are no level lines, without an inner height no frequency lines.
    EXPECT_EQ (dampingDisplay::fineGrid (2, 87).getNumRectangles(), 24);
    EXPECT_EQ (dampingDisplay::fineGrid (140, 2).getNumRectangles(), 4);
    EXPECT_TRUE (dampingDisplay::coarseGrid (0, 0).isEmpty());
}

TEST (DampingResponse, CurveHasOnePointPerDevicePixel)
{
    EXPECT_EQ (dampingDisplay::curvePointCount (140, 1.0f), 138);
    EXPECT_EQ (dampingDisplay::curvePointCount (140, 2.0f), 276);
    EXPECT_EQ (dampingDisplay::curvePointCount (140, 1.25f), 173); // 172.5 rounded up
    EXPECT_EQ (dampingDisplay::curvePointCount (2, 2.0f), 0);

    const Settings lowCut { 300.0f, 3000.0f, 0.1f, 1.0f, 1.0f };
    const auto curve = dampingDisplay::responseCurve (lowCut, 140, 87, 1.0f);

    int points = 0;
    juce::Point<float> first, last;

    for (juce::Path::Iterator it (curve); it.next();)
    {
        if (points == 0)
            first = { it.x1, it.y1 };

        last = { it.x1, it.y1 };
        ++points;
    }

    EXPECT_EQ (points, 138);
    EXPECT_FLOAT_EQ (first.x, 1.0f);
    EXPECT_NEAR (first.y, dampingDisplay::yForDecibels (-19.891f, 87), 0.01f);
    EXPECT_NEAR (last.x, 1.0f + 138.0f * 137.0f / 138.0f, 1.0e-3f);
    EXPECT_NEAR (last.y, dampingDisplay::yForDecibels (-0.007f, 87), 0.01f); // 19 kHz

    // A control too narrow for two points draws only its starting point.
    EXPECT_EQ (dampingDisplay::responseCurve (lowCut, 3, 87, 1.0f).getBounds().getWidth(), 0.0f);
}

TEST (DampingResponse, TintCoversEverythingButTheCurve)
{
    const auto scheme = tovik::ColourScheme::light();
    const juce::Colour curve (0xffe6623e);
    const auto tint = scheme.freezeTint.withAlpha (static_cast<juce::uint8> (0x17)).withMultipliedSaturation (1.5f).withMultipliedAlpha (0.9f);

    const auto plain = dampingDisplay::colours (scheme, curve, std::nullopt);
    const auto tinted = dampingDisplay::colours (scheme, curve, tint);

    EXPECT_EQ (plain.background, scheme.displayBackground);
    EXPECT_EQ (plain.outline, scheme.displayOutline);
    EXPECT_EQ (plain.fineGrid, scheme.displayForeground.interpolatedWith (scheme.displayBackground, 0.8f));
    EXPECT_EQ (plain.coarseGrid, scheme.displayForeground.interpolatedWith (scheme.displayBackground, 0.3f));
    EXPECT_EQ (plain.hover, scheme.displayOutline.interpolatedWith (scheme.displayBackground, 0.9f));

    EXPECT_EQ (tinted.curve, curve);
    EXPECT_EQ (tinted.background, scheme.displayBackground.overlaidWith (tint));
    EXPECT_NE (tinted.background, plain.background);
    EXPECT_NE (tinted.outline, plain.outline);
    EXPECT_NE (tinted.fineGrid, plain.fineGrid);
    EXPECT_NE (tinted.coarseGrid, plain.coarseGrid);
    EXPECT_EQ (tinted.hover, tinted.outline.interpolatedWith (tinted.background, 0.9f));
}

} // namespace

// The pictures of the product knobs as numbers: the shared wave, each knob's shapes at the worked values, and the
// values that once hung or divided by zero (a rate of 0, a ring too small for a point) or are not numbers.

#include "editor/KnobIndicators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
namespace ki = knobIndicators;

const juce::Point<float> centre { 50.0f, 50.0f };
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float pi = juce::MathConstants<float>::pi;

void expectRect (juce::Rectangle<float> actual, float x, float y, float w, float h)
{
    EXPECT_NEAR (actual.getX(), x, 1.0e-4f);
    EXPECT_NEAR (actual.getY(), y, 1.0e-4f);
    EXPECT_NEAR (actual.getWidth(), w, 1.0e-4f);
    EXPECT_NEAR (actual.getHeight(), h, 1.0e-4f);
}

TEST (KnobIndicators, WaveAndFrac)
{
    EXPECT_FLOAT_EQ (ki::wave (0.0f), 1.0f);
    EXPECT_FLOAT_EQ (ki::wave (0.25f), 0.0f);
    EXPECT_FLOAT_EQ (ki::wave (0.5f), -1.0f);
    EXPECT_FLOAT_EQ (ki::wave (0.75f), 0.0f);
    EXPECT_FLOAT_EQ (ki::wave (1.0f), 1.0f);
    EXPECT_NEAR (ki::wave (0.125f), 0.6875f, 1.0e-6f); // a cosine would give 0.7071

    EXPECT_FLOAT_EQ (ki::frac (2.75f), 0.75f);
    EXPECT_FLOAT_EQ (ki::frac (-0.25f), -0.25f); // truncated toward zero
    EXPECT_FLOAT_EQ (ki::frac (3.0f), 0.0f);
}

TEST (KnobIndicators, ShapeBarsAreTheAllpassImpulseResponse)
{
    // r = 20: bars on y = 58, 16 pixels at full height, 8/3 pixels apart from x = 42.
    {
        SCOPED_TRACE ("shape 0: only bar 1, at full height");
        const auto bars = ki::shapeBars (centre, 20.0f, 0.0f);
        ASSERT_EQ (bars.size(), 1u);
        expectRect (bars[0], 42.0f + 8.0f / 3.0f - 0.5f, 42.0f, 1.0f, 16.0f);
    }
    {
        SCOPED_TRACE ("shape 1: only bar 0, at full height");
        const auto bars = ki::shapeBars (centre, 20.0f, 1.0f);
        ASSERT_EQ (bars.size(), 1u);
        expectRect (bars[0], 41.5f, 42.0f, 1.0f, 16.0f);
    }
    {
        SCOPED_TRACE ("shape 0.5: seven bars halving after the second");
        const auto bars = ki::shapeBars (centre, 20.0f, 0.5f);
        ASSERT_EQ (bars.size(), 7u);
        const float heights[] { 8.0f, 12.0f, 6.0f, 3.0f, 1.5f, 0.75f, 0.375f };

        for (size_t i = 0; i < 7; ++i)
        {
            SCOPED_TRACE (i);
            EXPECT_NEAR (bars[i].getHeight(), heights[i], 1.0e-5f);
            EXPECT_NEAR (bars[i].getBottom(), 58.0f, 1.0e-5f);
            EXPECT_NEAR (bars[i].getCentreX(), 42.0f + static_cast<float> (i) * 8.0f / 3.0f, 1.0e-4f);
        }
    }
}

TEST (KnobIndicators, StageDotsFillTheGridRowByRow)
{
    // r = 20: grid from (42.8, 42.8), 3.6 pixels apart.
    const auto all = ki::stageDots (centre, 20.0f, 24.0f);
    ASSERT_EQ (all.size(), 24u);

    for (const auto& dot : all)
        EXPECT_EQ (dot.radius, 1.0f);

    EXPECT_NEAR (all[0].centre.x, 42.8f, 1.0e-4f);
    EXPECT_NEAR (all[0].centre.y, 42.8f, 1.0e-4f);
    EXPECT_NEAR (all[4].centre.x, 42.8f + 4 * 3.6f, 1.0e-4f); // the end of the first row
    EXPECT_NEAR (all[5].centre.y, 42.8f + 3.6f, 1.0e-4f);     // the second row starts on the left
    EXPECT_NEAR (all[5].centre.x, 42.8f, 1.0e-4f);
    EXPECT_NEAR (all[23].centre.x, 42.8f + 3 * 3.6f, 1.0e-4f); // the bottom-right grid point stays empty
    EXPECT_NEAR (all[23].centre.y, 42.8f + 4 * 3.6f, 1.0e-4f);

    const auto one = ki::stageDots (centre, 20.0f, 1.0f);
    EXPECT_EQ (one[0].radius, 1.0f);

    for (size_t k = 1; k < one.size(); ++k)
        EXPECT_EQ (one[k].radius, 0.4f);

    // A fractional value is truncated; a value far outside the range converts safely.
    const auto twelve = ki::stageDots (centre, 20.0f, 12.9f);
    EXPECT_EQ (twelve[11].radius, 1.0f);
    EXPECT_EQ (twelve[12].radius, 0.4f);
    EXPECT_EQ (ki::stageDots (centre, 20.0f, 1.0e30f)[23].radius, 1.0f);
    EXPECT_EQ (ki::stageDots (centre, 20.0f, -1.0e30f)[0].radius, 0.4f);
}

TEST (KnobIndicators, FeedbackRingsFadeByTheFeedbackPerRing)
{
    EXPECT_FLOAT_EQ (ki::feedbackRingDiameter (1, 20.0f), 7.5f);
    EXPECT_FLOAT_EQ (ki::feedbackRingDiameter (4, 20.0f), 25.5f);

    struct Case
    {
        juce::uint8 colourAlpha;
        float feedback;
        std::array<juce::uint8, 4> alphas;
    };

    const Case cases[] {
        { 255, 0.5f, { 128, 64, 32, 16 } },
        { 255, 0.0f, { 0, 0, 0, 0 } },        // the centre dot only
        { 255, 1.0f, { 255, 255, 255, 255 } }, // all four at the colour's alpha
        { 200, 1.0f, { 200, 200, 200, 200 } },
        { 200, 3.0f, { 255, 255, 255, 255 } }, // at most opaque
        { 255, -1.0f, { 0, 0, 0, 0 } },        // never below transparent
        { 255, 1.0e30f, { 255, 255, 255, 255 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.colourAlpha) + " x " + juce::String (c.feedback));
        EXPECT_EQ (ki::feedbackRingAlphas (c.colourAlpha, c.feedback), c.alphas);
    }
}

TEST (KnobIndicators, MixSharesAndTheirSectors)
{
    const auto quarter = ki::mixShares (0.25f);
    EXPECT_FLOAT_EQ (quarter.dry, 1.0f);
    EXPECT_FLOAT_EQ (quarter.wet, 0.5f);

    // At 0.25: the dry half ends at twelve o'clock on the left, the wet quarter runs from twelve to three.
    const auto sectors = ki::mixSectors (centre, 0.25f);
    ASSERT_EQ (sectors.size(), 2u);
    EXPECT_EQ (sectors[0].centre, juce::Point<float> (49.0f, 50.0f));
    EXPECT_EQ (sectors[0].side, -1.0f);
    EXPECT_FLOAT_EQ (sectors[0].span, pi);
    EXPECT_FLOAT_EQ (sectors[0].from, pi);
    EXPECT_FLOAT_EQ (sectors[0].to, 2.0f * pi);
    EXPECT_EQ (sectors[1].centre, juce::Point<float> (51.0f, 50.0f));
    EXPECT_EQ (sectors[1].side, 1.0f);
    EXPECT_FLOAT_EQ (sectors[1].from, 0.0f);
    EXPECT_FLOAT_EQ (sectors[1].to, pi / 2.0f);

    EXPECT_EQ (ki::mixSectors (centre, 0.5f).size(), 2u);
    ASSERT_EQ (ki::mixSectors (centre, 0.0f).size(), 1u);
    EXPECT_EQ (ki::mixSectors (centre, 0.0f)[0].side, -1.0f);
    ASSERT_EQ (ki::mixSectors (centre, 1.0f).size(), 1u);
    EXPECT_EQ (ki::mixSectors (centre, 1.0f)[0].side, 1.0f);
}

TEST (KnobIndicators, ADiscSectorIsAnOutlineWhereThereIsRoomElseSolid)
{
    // r = 20: outer radius 10, inner radius 9.
    EXPECT_TRUE (ki::sectorHasInnerCut (9.0f, 1.0f, pi / 2.0f));  // corner (1, -1): 2 < 81
    EXPECT_TRUE (ki::sectorHasInnerCut (9.0f, -1.0f, pi));
    EXPECT_FALSE (ki::sectorHasInnerCut (9.0f, 1.0f, 0.02f * pi)); // a sliver: the corner lies 32 pixels up
    EXPECT_FALSE (ki::sectorHasInnerCut (0.5f, 1.0f, pi));         // a disc too small for a 1-pixel outline

    const juce::Point<float> c { 51.0f, 50.0f };
    const auto quarter = ki::discSector (c, 20.0f, 1.0f, pi / 2.0f, 0.0f, pi / 2.0f);
    EXPECT_FALSE (quarter.isUsingNonZeroWinding());
    EXPECT_TRUE (quarter.contains (c.x + 6.7f, c.y - 6.7f));  // on the outline's arc (radius 9.5)
    EXPECT_TRUE (quarter.contains (c.x + 4.0f, c.y - 0.5f));  // on its lower edge
    EXPECT_FALSE (quarter.contains (c.x + 4.0f, c.y - 4.0f)); // the inner piece is cut out
    EXPECT_FALSE (quarter.contains (c.x + 4.0f, c.y + 4.0f)); // outside the quarter

    const auto sliver = ki::discSector (c, 20.0f, 1.0f, 0.02f * pi, 0.0f, 0.02f * pi);
    EXPECT_TRUE (sliver.isUsingNonZeroWinding());
    EXPECT_TRUE (sliver.contains (c.x + 8.0f * std::sin (0.03f), c.y - 8.0f * std::cos (0.03f)));
}

TEST (KnobIndicators, ModRateWaveAtFourHertz)
{
    // 4 Hz, r = 20, scale 1: 40 points, a quarter cycle and one pixel per point, a crest at the centre.
    const auto steps = ki::modRateSteps (4.0f, 20.0f, 1.0f);
    ASSERT_TRUE (steps.has_value());
    EXPECT_FLOAT_EQ (steps->x, 40.0f);
    EXPECT_EQ (steps->numPoints, 40);
    EXPECT_FLOAT_EQ (steps->phaseStep, 0.25f);
    EXPECT_FLOAT_EQ (steps->xStep, 1.0f);
    EXPECT_FLOAT_EQ (steps->halfWidth, 20.0f);
    EXPECT_FLOAT_EQ (steps->startPhase, 0.0f);

    const auto points = ki::modRatePoints (centre, 20.0f, 4.0f, 1.0f);
    ASSERT_EQ (points.size(), 40u);
    EXPECT_EQ (points.front(), juce::Point<float> (30.0f, 50.0f));
    EXPECT_NEAR (points.back().x, 69.0f, 1.0e-4f); // one step short of the right end (70)
    EXPECT_NEAR (points[20].x, 50.0f, 1.0e-4f);
    EXPECT_NEAR (points[20].y, 50.0f - 6.0f, 1.0e-4f); // the crest: 0.3 hw up, envelope 1

    for (const auto& p : points)
        EXPECT_GE (p.y, points[20].y - 1.0e-4f);

    EXPECT_NEAR (points[21].y, 50.0f, 1.0e-4f); // a quarter cycle on: zero
    EXPECT_GT (points[22].y, 50.0f);            // half a cycle on: a trough
}

TEST (KnobIndicators, ModRateDoublesUntilAPointPerDevicePixelAndKeepsTheCrestCentred)
{
    struct Case
    {
        float rate, radius, scale, x;
    };

    const Case cases[] {
        { 0.5f, 20.0f, 1.0f, 40.0f }, // 5, 10, 20, 40
        { 0.5f, 20.0f, 2.0f, 80.0f },
        { 0.1f, 26.45f, 1.0f, 64.0f },
        { 10.0f, 20.0f, 1.0f, 100.0f }, // enough already
        { 3.3f, 24.45f, 1.5f, 132.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, r " + juce::String (c.radius) + ", scale " + juce::String (c.scale));
        const auto steps = ki::modRateSteps (c.rate, c.radius, c.scale);
        ASSERT_TRUE (steps.has_value());
        EXPECT_FLOAT_EQ (steps->x, c.x);
        EXPECT_GE (steps->x, 2.0f * c.radius * c.scale);
        EXPECT_GE (steps->startPhase, 0.0f);
        EXPECT_LT (steps->startPhase, 1.0f);

        const auto centrePhase = steps->startPhase + std::floor (steps->x / 2.0f) * steps->phaseStep;
        EXPECT_NEAR (centrePhase, std::round (centrePhase), 1.0e-4f);
        EXPECT_NEAR (steps->halfWidth, c.radius, c.radius / steps->x + 1.0e-4f);
    }
}

TEST (KnobIndicators, ModRateOfZeroOrBelowEndsAsAFlatLine)
{
    // The doubling of 10 v never reaches the knob's width from 0 or below: these calls used to hang.
    for (const auto rate : { 0.0f, -0.0f, -1.0f, -1.0e30f })
    {
        SCOPED_TRACE (rate);
        EXPECT_FALSE (ki::modRateSteps (rate, 20.0f, 1.0f).has_value());
        const auto points = ki::modRatePoints (centre, 20.0f, rate, 1.0f);
        ASSERT_EQ (points.size(), 2u);
        EXPECT_EQ (points[0], juce::Point<float> (30.0f, 50.0f));
        EXPECT_EQ (points[1], juce::Point<float> (70.0f, 50.0f));
    }

    // A tiny positive rate doubles many times but ends.
    const auto tiny = ki::modRateSteps (std::numeric_limits<float>::denorm_min(), 20.0f, 1.0f);
    ASSERT_TRUE (tiny.has_value());
    EXPECT_GE (tiny->x, 40.0f);
    EXPECT_LT (tiny->x, 80.0f);

    // A rate that would need more points than any display has pixels, a bad radius or scale: nothing drawn.
    EXPECT_TRUE (ki::modRatePoints (centre, 20.0f, 1.0e9f, 1.0f).empty());
    EXPECT_TRUE (ki::modRatePoints (centre, 0.0f, 1.0f, 1.0f).empty());
    EXPECT_TRUE (ki::modRatePoints (centre, 20.0f, 1.0f, 0.0f).empty());
    EXPECT_TRUE (ki::modRatePoints (centre, infinity, 1.0f, 1.0f).empty());
}

TEST (KnobIndicators, ModDepthRingPointCountsAndRadii)
{
    struct Case
    {
        float depth, radius, scale;
        int count;
    };

    const Case cases[] {
        { 0.0f, 20.0f, 1.0f, 59 },  // 9.4 x 2 pi = 59.06
        { 3.0f, 20.0f, 1.0f, 89 },  // (9.4 + 4.8) x 2 pi = 89.22
        { 0.5f, 20.0f, 1.0f, 64 },  // (9.4 + 0.8) x 2 pi = 64.09
        { 0.0f, 20.0f, 2.0f, 118 }, // one point per device pixel
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.depth) + ", r " + juce::String (c.radius) + ", scale " + juce::String (c.scale));
        EXPECT_EQ (ki::modDepthPointCount (c.depth, c.radius, c.scale), c.count);
    }

    // Depth 3: peaks at 0.47r + 0.24r, troughs at 0.47r - 0.24r, and the flanks pulled towards the troughs.
    EXPECT_NEAR (ki::modDepthRadius (3, 90, 20.0f, 3.0f), 14.2f, 1.0e-3f); // ripple phase 1.0
    EXPECT_NEAR (ki::modDepthRadius (8, 90, 20.0f, 3.0f), 4.6f, 1.0e-3f);  // ripple phase 1.5
    EXPECT_NEAR (ki::modDepthRadius (11, 180, 20.0f, 3.0f), 8.44f, 1.0e-3f); // ripple phase 1.25: halfway is below 9.4
    // Depth 0: a plain ring.
    EXPECT_FLOAT_EQ (ki::modDepthRadius (8, 90, 20.0f, 0.0f), 9.4f);
}

TEST (KnobIndicators, ModDepthRingRunsRoundFromTwelveOClock)
{
    {
        SCOPED_TRACE ("depth 0: a plain ring of radius 0.47r, pulled in by about 3 % on the diagonals");
        const auto points = ki::modDepthPoints (centre, 20.0f, 0.0f, 1.0f);
        ASSERT_EQ (points.size(), 60u); // 59 points and the first again, back at the top
        EXPECT_NEAR (points.front().x, 50.0f, 1.0e-4f);
        EXPECT_NEAR (points.front().y, 50.0f - 9.4f, 1.0e-4f);
        EXPECT_NEAR (points.back().x, points.front().x, 1.0e-4f);
        EXPECT_NEAR (points.back().y, points.front().y, 1.0e-4f);
        EXPECT_GT (points[5].x, 50.0f); // clockwise: to the right first

        for (const auto& p : points)
        {
            EXPECT_LE (p.getDistanceFrom (centre), 9.4f + 1.0e-4f);
            EXPECT_GE (p.getDistanceFrom (centre), 0.97f * 9.4f);
        }
    }
    {
        SCOPED_TRACE ("depth 3: nine ripples round the ring");
        const auto n = ki::modDepthPointCount (3.0f, 20.0f, 1.0f);
        int peaks = 0;

        for (int i = 0; i < n; ++i)
        {
            const auto here = ki::modDepthRadius (i, n, 20.0f, 3.0f);
            const auto before = ki::modDepthRadius ((i + n - 1) % n, n, 20.0f, 3.0f);
            const auto after = ki::modDepthRadius ((i + 1) % n, n, 20.0f, 3.0f);
            peaks += (here > before && here >= after) ? 1 : 0;
        }

        EXPECT_EQ (peaks, 9);
    }
}

TEST (KnobIndicators, ModDepthRingNeverHasZeroPoints)
{
    // A knob too small for a point per pixel of its ring, or a scale of 0, once gave 0 points and a division by 0.
    EXPECT_EQ (ki::modDepthPointCount (0.0f, 0.1f, 1.0f), ki::minRingPoints);
    EXPECT_EQ (ki::modDepthPointCount (0.0f, 20.0f, 0.0f), ki::minRingPoints);
    EXPECT_EQ (ki::modDepthPointCount (0.0f, nan, 1.0f), ki::minRingPoints);
    EXPECT_EQ (ki::modDepthPointCount (1.0e30f, 20.0f, 1.0f), ki::maxRingPoints);

    const auto tiny = ki::modDepthPoints (centre, 0.1f, 0.0f, 1.0f);
    ASSERT_EQ (tiny.size(), 4u); // a closed triangle

    for (const auto& p : tiny)
        EXPECT_TRUE (std::isfinite (p.x) && std::isfinite (p.y));

    // A depth below 0 is drawn as 0.
    EXPECT_EQ (ki::modDepthPointCount (-2.0f, 20.0f, 1.0f), 59);
    EXPECT_FLOAT_EQ (ki::modDepthRadius (8, 90, 20.0f, -2.0f), 9.4f);
}

TEST (KnobIndicators, ValuesThatAreNotNumbersDrawNothing)
{
    for (const auto value : { nan, infinity, -infinity })
    {
        SCOPED_TRACE (value);
        EXPECT_TRUE (ki::shapeBars (centre, 20.0f, value).empty());
        EXPECT_TRUE (ki::stageDots (centre, 20.0f, value).empty());
        EXPECT_EQ (ki::feedbackRingAlphas (255, value), (std::array<juce::uint8, 4> {}));
        EXPECT_TRUE (ki::mixSectors (centre, value).empty());
        EXPECT_FALSE (ki::modRateSteps (value, 20.0f, 1.0f).has_value());
        EXPECT_TRUE (ki::modRatePoints (centre, 20.0f, value, 1.0f).empty());
        EXPECT_TRUE (ki::modDepthPoints (centre, 20.0f, value, 1.0f).empty());
    }
}

} // namespace

// The level meter's numbers: the dB scale, the zones and the peak tick of one strip, the tint, and the idle decay
// that the meter runs on its level source when the audio thread has stopped writing.

#include "framework/ui/LevelMeterGeometry.h"
#include "processor/engine/LevelSource.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
namespace geometry = tovik::levelMeterGeometry;

constexpr int meterWidth = 63;
constexpr int meterHeight = 8;

float decibelsToAmplitude (float decibels) { return std::pow (10.0f, decibels / 20.0f); }

TEST (LevelMeterScale, PositionsOfTheScaleMarksInTheEditorsMeter)
{
    // W = 63: inner width 61, scale length 58.5; x = 1 + 58.5 (2^((dB + 60) / 20) - 1) / 7.
    const struct { float decibels, x; } cases[] {
        { -60.0f, 1.0f },
        { -12.0f, 1.0f + 58.5f * 4.278032f / 7.0f }, // 36.752
        { -3.0f, 1.0f + 58.5f * 6.210004f / 7.0f },  // 52.898
        { 0.0f, 59.5f },                             // W - 3.5
    };

    for (const auto& c : cases)
        EXPECT_NEAR (geometry::xForDecibels (c.decibels, meterWidth), c.x, 1.0e-4f) << c.decibels << " dB";

    EXPECT_FLOAT_EQ (geometry::xForDecibels (0.0f, 200), 196.5f) << "0 dB lands at W - 3.5 at any width";
    EXPECT_FLOAT_EQ (geometry::xForDecibels (-60.0f, 200), 1.0f);
}

TEST (LevelMeterScale, AmplitudesAreLimitedToZeroDecibelsAndSilenceLiesLeftOfTheScale)
{
    EXPECT_FLOAT_EQ (geometry::amplitudeToDecibels (1.0f), 0.0f);
    EXPECT_FLOAT_EQ (geometry::amplitudeToDecibels (4.0f), 0.0f) << "above full scale is drawn at 0 dB";
    EXPECT_NEAR (geometry::amplitudeToDecibels (0.1f), -20.0f, 1.0e-5f);

    for (const auto silence : { 0.0f, -0.5f, std::numeric_limits<float>::quiet_NaN() })
    {
        const auto decibels = geometry::amplitudeToDecibels (silence);
        EXPECT_TRUE (std::isinf (decibels) && decibels < 0.0f) << silence;
        EXPECT_TRUE (std::isfinite (geometry::xForDecibels (decibels, meterWidth))) << silence;
    }
}

TEST (LevelMeterStrip, ZonesAndTickForLevelsAcrossTheScale)
{
    const auto midStart = geometry::xForDecibels (-12.0f, meterWidth);
    const auto highStart = geometry::xForDecibels (-3.0f, meterWidth);

    // Silence: no bar, and the tick of a zero peak lies left of x = 1, cut away.
    {
        const auto s = geometry::strip (0, 0.0f, 0.0f, meterWidth, meterHeight);
        EXPECT_TRUE (s.low.isEmpty() && s.mid.isEmpty() && s.high.isEmpty());
        EXPECT_TRUE (s.tick.isEmpty());
    }

    // Full scale: all three zones, the last ending at W - 3.5, with 1-pixel gaps; an over tick from W - 2.5 to W - 1.
    {
        const auto s = geometry::strip (0, 1.0f, 1.0f, meterWidth, meterHeight);
        EXPECT_EQ (s.low, juce::Rectangle<float>::leftTopRightBottom (1.0f, 1.3f, midStart - 1.0f, 2.3f));
        EXPECT_EQ (s.mid, juce::Rectangle<float>::leftTopRightBottom (midStart, 1.3f, highStart - 1.0f, 2.3f));
        EXPECT_EQ (s.high, juce::Rectangle<float>::leftTopRightBottom (highStart, 1.3f, 59.5f, 2.3f));
        EXPECT_EQ (s.tick, juce::Rectangle<float>::leftTopRightBottom (60.5f, 1.3f, 62.0f, 2.3f));
        EXPECT_TRUE (s.tickOver);
    }

    // Between -12 and -3 dB (-6 dB): the low zone up to x(-12) - 1, a gap, the mid zone up to the level; the
    // second channel's strip lies 3.4 pixels lower.
    {
        const auto levelX = geometry::xForDecibels (-6.0f, meterWidth);
        const auto s = geometry::strip (1, decibelsToAmplitude (-6.0f), decibelsToAmplitude (-1.0f), meterWidth, meterHeight);
        EXPECT_FLOAT_EQ (s.low.getRight(), midStart - 1.0f);
        EXPECT_FLOAT_EQ (s.mid.getX(), midStart);
        EXPECT_NEAR (s.mid.getRight(), levelX, 1.0e-4f);
        EXPECT_TRUE (s.high.isEmpty());
        EXPECT_FLOAT_EQ (s.low.getY(), 4.7f);
        EXPECT_FLOAT_EQ (s.low.getBottom(), 5.7f);
        EXPECT_FALSE (s.tickOver) << "a peak below full scale takes the peak colour";
        EXPECT_NEAR (s.tick.getX(), geometry::xForDecibels (-1.0f, meterWidth) + 1.0f, 1.0e-4f);
        EXPECT_NEAR (s.tick.getWidth(), 1.5f, 1.0e-4f);
    }

    // Below -12 dB only the low zone; at -60 dB or less nothing.
    EXPECT_TRUE (geometry::strip (0, decibelsToAmplitude (-20.0f), 0.0f, meterWidth, meterHeight).mid.isEmpty());
    EXPECT_FALSE (geometry::strip (0, decibelsToAmplitude (-20.0f), 0.0f, meterWidth, meterHeight).low.isEmpty());
    EXPECT_TRUE (geometry::strip (0, decibelsToAmplitude (-61.0f), 0.0f, meterWidth, meterHeight).low.isEmpty());
}

TEST (LevelMeterStrip, BandSeparatorAndTinyMeters)
{
    EXPECT_EQ (geometry::barBand (8), juce::Range<float> (1.3f, 7.0f));
    EXPECT_EQ (geometry::separator (meterWidth), juce::Rectangle<float> (1.0f, 3.0f, 61.0f, 1.0f));

    // A meter too small to hold anything draws nothing, and never a rectangle with a negative side.
    for (const auto size : { 0, 1, 2, 3 })
    {
        const auto s = geometry::strip (1, 1.0f, 1.0f, size, size);
        for (const auto& r : { s.low, s.mid, s.high, s.tick })
            EXPECT_TRUE (r.getWidth() >= 0.0f && r.getHeight() >= 0.0f) << size;
    }

    const auto third = geometry::strip (2, 1.0f, 1.0f, meterWidth, meterHeight);
    EXPECT_TRUE (third.low.isEmpty()) << "a third channel would lie below the band of an 8-pixel meter";
}

TEST (LevelMeterColours, TintGreysTheLowerZonesOnly)
{
    const auto scheme = tovik::ColourScheme::dark();
    const auto plain = geometry::colours (scheme, std::nullopt);
    EXPECT_EQ (plain.low, scheme.meterLow);
    EXPECT_EQ (plain.mid, scheme.meterMid);
    EXPECT_EQ (plain.line, scheme.text.contrasting (0.1f).contrasting (0.1f));

    const auto tint = juce::Colour (0x2e4080ff);
    const auto tinted = geometry::colours (scheme, tint);
    EXPECT_EQ (tinted.low, scheme.meterLow.withSaturationHSL (0.0f).overlaidWith (tint));
    EXPECT_EQ (tinted.mid, tinted.low.withSaturationHSL (0.0f).overlaidWith (tint)) << "from the tinted low zone";
    EXPECT_EQ (tinted.high, scheme.meterHigh);
    EXPECT_EQ (tinted.peak, scheme.meterPeak);
    EXPECT_EQ (tinted.over, scheme.meterOver);
}

//==============================================================================
/** A prepared source at 48 kHz with a loud signal just published on both channels. */
struct IdleDecay : public ::testing::Test
{
    IdleDecay()
    {
        source.prepare (48000.0);

        for (int c = 0; c < 2; ++c)
            source.publish (c, { 0.9f, 0.5f, 0.95f, 3 });

        source.lastUpdateTime = 10000;
        source.lastDecayTime = 10000;
    }

    /** The per-sample rule with zero input, run on the values as they stand, as the audio thread would. */
    tovik::LevelSource::Running expectedAfter (int channel, int samples) const
    {
        const juce::ScopedNoDenormals noDenormals;
        auto r = source.read (channel);

        for (int i = 0; i < samples; ++i)
        {
            r.level = (r.level - 0.0f) * source.releaseCoefficient.load() + 0.0f;

            if (0.0f >= r.peak)
            {
                r.peak = 0.0f;
                r.holdCountdown = source.holdLength.load();
            }
            else if (r.holdCountdown-- <= 0)
            {
                r.peak *= source.releaseCoefficient.load();
            }
        }

        return r;
    }

    void expectValues (int channel, const tovik::LevelSource::Running& expected)
    {
        const auto r = source.read (channel);
        EXPECT_FLOAT_EQ (r.peak, expected.peak) << channel;
        EXPECT_FLOAT_EQ (r.level, expected.level) << channel;
        EXPECT_EQ (r.maximum, expected.maximum) << channel;
        EXPECT_EQ (r.holdCountdown, expected.holdCountdown) << channel;
    }

    tovik::LevelSource source;
};

TEST (LevelSourceIdleDecay, SamplesForAGap)
{
    const struct { std::int64_t elapsed; double rate; int samples; } cases[] {
        { 16, 48000.0, 768 },
        { 16, 44100.0, 705 }, // 705.6, whole samples only
        { 0, 48000.0, 0 },
        { 99, 48000.0, 4752 },
        { 100, 48000.0, 0 },       // a stalled message thread: no catch-up
        { 600000, 48000.0, 0 },    // ten minutes
        { -1, 48000.0, 0 },        // the clock went back
        { 99, 768000.0, 76032 },
        { 16, 1.0e12, 12288 },     // an absurd rate counts as the highest the engine runs at
        { 16, 0.0, 0 },
        { 16, std::numeric_limits<double>::quiet_NaN(), 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tovik::LevelSource::idleDecaySamples (c.elapsed, c.rate), c.samples) << c.elapsed << " ms at " << c.rate;
}

TEST_F (IdleDecay, WhileTheAudioThreadWritesNothingChanges)
{
    const auto before = source.read (0);
    source.decayWhenIdle (10050); // the last block began 50 ms ago

    expectValues (0, before);
    EXPECT_EQ (source.lastDecayTime.load(), 10000) << "not even the time stamp";
}

TEST_F (IdleDecay, FirstIdleTickStoresTheTimeAndTheNextFallsBackBySixteenMilliseconds)
{
    const auto before = source.read (1);

    source.decayWhenIdle (10200); // the audio thread stopped; the gap since its last stamp is beyond the window
    expectValues (1, before);
    EXPECT_EQ (source.lastDecayTime.load(), 10200);

    const auto expected = expectedAfter (1, 768);
    source.decayWhenIdle (10216); // 16 ms at 48 kHz: 768 zero samples
    expectValues (1, expected);
    EXPECT_EQ (source.lastDecayTime.load(), 10216);
    EXPECT_LT (source.read (1).level, before.level);
    EXPECT_EQ (source.read (1).maximum, before.maximum) << "the maximum waits for a reset";
}

TEST_F (IdleDecay, AHeldPeakRunsOutThenFallsAndSilenceReachesZero)
{
    source.decayWhenIdle (10200);

    // Forty seconds of ticks: the peak, held for 3 more samples, falls and reaches 0 exactly (flushed like the
    // audio thread's blocks, after about 26 s), after which every step reloads the hold.
    for (std::int64_t t = 10216; t <= 50200; t += 16)
        source.decayWhenIdle (t);

    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ (source.read (c).peak, 0.0f);
        EXPECT_EQ (source.read (c).level, 0.0f);
        EXPECT_EQ (source.read (c).holdCountdown, source.holdLength.load());
    }
}

TEST_F (IdleDecay, AClockThatStepsBackwardsNeitherFreezesNorJumps)
{
    // Time stamps from before the step: the clock now reads 5 s earlier than the audio thread's last stamp, which
    // is not a running audio thread. Waiting for the clock to catch up would hold the meter still for 5 s.
    const auto before = source.read (0);
    source.decayWhenIdle (5000);
    expectValues (0, before);
    EXPECT_EQ (source.lastDecayTime.load(), 5000) << "a negative gap simulates nothing and only stores the time";

    const auto expected = expectedAfter (0, 768);
    source.decayWhenIdle (5016);
    expectValues (0, expected);

    // A step back between two idle ticks: nothing simulated, the fall-back goes on from the new time.
    source.decayWhenIdle (4000);
    EXPECT_EQ (source.lastDecayTime.load(), 4000);
    const auto again = expectedAfter (0, 768);
    source.decayWhenIdle (4016);
    expectValues (0, again);
}

TEST_F (IdleDecay, AStallBeyondTheWindowRunsNoCatchUp)
{
    source.decayWhenIdle (10200);
    const auto before = source.read (0);

    source.decayWhenIdle (10200 + 600000); // the message thread was held up for ten minutes
    expectValues (0, before);
    EXPECT_EQ (source.lastDecayTime.load(), 610200);

    const auto expected = expectedAfter (0, 768);
    source.decayWhenIdle (610216);
    expectValues (0, expected);
}

TEST (LevelSourceIdleDecayUnprepared, AnUnpreparedSourceOnlyStoresTheTime)
{
    tovik::LevelSource source;
    source.decayWhenIdle (1000);
    source.decayWhenIdle (1016);
    EXPECT_EQ (source.getNumChannels(), 0);
    EXPECT_EQ (source.lastDecayTime.load(), 1016);
}
} // namespace

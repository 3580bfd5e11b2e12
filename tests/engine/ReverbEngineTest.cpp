/*
 * Drives a ReverbEngine sample by sample at 48 kHz through the probe helpers. It checks one pass
 * per trip round the loop, cross-feedback and polarity, band gains, the infinite hold, size
 * smoothing, buffer sizing and reuse across prepare calls, and finite output under unreasonable
 * settings, tempos and sample rates. EngineRig owns the tempo atomic the engine reads, calls
 * jumpTo, prepare and updateBlock in that order, then runs silence before any test measures.
 * pureDelays removes shaping, modulation and smoothing, so pass times in samples can be predicted
 * from the diffuser's base delays.
 */
#include "processor/engine/ReverbEngine.h"
#include "support/DiffuserProbe.h"
#include "support/EngineProbe.h"
#include "support/SignalMeasures.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

using sylvane::test::bandEnergies;
using sylvane::test::noise;

namespace
{
// The sample counts below assume this rate; for example, the 0.05 s loop delay is 2400 samples.
constexpr double rate = 48000.0;

/** One engine at 48 kHz with a fixed freeze gate of 1, warmed up past every
    start-up ramp (smoothers, the first delay crossfades). */
struct EngineRig
{
    explicit EngineRig (const EngineSettings& s) : settings (s)
    {
        engine.jumpTo (settings);
        engine.prepare (rate, settings);
        engine.updateBlock (settings);
        // 12000 samples, a quarter second, pass before any test starts. Indices in a test's later
        // runs count from the first sample after this warm-up.
        run (12000, nullptr);
    }

    /** Runs n samples; input (channel, index) -> sample; returns both wet channels. */
    std::array<std::vector<float>, 2> run (int n, const std::function<float (int, int)>& input)
    {
        std::array<std::vector<float>, 2> out;

        for (int i = 0; i < n; ++i)
        {
            // Index 0 always updates, so a change to settings takes effect at the start of the
            // next run, even a run of one sample. Later updates come every 512 samples of that
            // run.
            if (i % 512 == 0)
                engine.updateBlock (settings);

            float l, r;
            // An empty input function feeds zeros to both channels.
            EngineProbe::processSample (engine, input ? input (0, i) : 0.0f, input ? input (1, i) : 0.0f, 1.0f, l, r);
            out[0].push_back (l);
            out[1].push_back (r);
        }

        return out;
    }

    std::atomic<float> tempo { 120.0f };
    EngineSettings settings;
    ReverbEngine engine { tempo };
};

/** Settings under which every stage is an exact whole-sample delay. */
EngineSettings pureDelays()
{
    EngineSettings s;
    s.shape = 0.0f;
    s.modDepth = 0.0f;
    s.stereo = 0.0f;
    s.inWidth = 1.0f;
    s.predly = 0.0f;
    // 0.05 s is the 2400-sample loop delay that the tests add between passes.
    s.dly = 0.05f;
    // With no inertia, sizes follow the settings at once, so pass lengths don't glide during a
    // test.
    s.inertia = 0.0f;
    return s;
}

double energy (const std::vector<float>& x, size_t from, size_t to)
{
    double e = 0.0;
    // The end is clamped to the vector, so a window that runs past the output sums only what
    // exists. An empty range gives 0.
    for (auto i = from; i < std::min (to, x.size()); ++i)
        e += (double) x[i] * (double) x[i];
    return e;
}

float peak (const std::vector<float>& x, size_t from, size_t to)
{
    float p = 0.0f;
    for (auto i = from; i < std::min (to, x.size()); ++i)
        if (std::abs (x[i]) > std::abs (p))
            p = x[i];
    return p;
}

/** Samples one pass takes at 48 kHz under pureDelays(): the predelay's one sample and the diffuser. */
int passSamples (const ReverbEngine& e)
{
    int total = 1;
    // Each of the 24 stages adds its base delay plus a fixed 1920 samples.
    for (int k = 0; k < 24; ++k)
        total += static_cast<int> (DiffuserProbe::getBaseDelaySamples (EngineProbe::diffuser (e), k)) + 1920;
    return total;
}

} // namespace

TEST (ReverbEngine, FeedbackZeroIsOnePass)
{
    for (const float fb : { 0.0f, 0.5f })
    {
        auto s = pureDelays();
        s.fb = fb;
        EngineRig rig (s);
        const auto pass = passSamples (rig.engine);
        // A single unit impulse on the left channel at the first sample.
        const auto out = rig.run (3 * pass, [] (int c, int i) { return c == 0 && i == 0 ? 1.0f : 0.0f; });

        // The first pass must peak near 1 whatever the feedback, since feedback only shapes later
        // passes.
        EXPECT_NEAR (peak (out[0], 0, (size_t) pass + 100), 1.0f, 0.25f) << "first pass";

        // The second pass follows the first by one more pass plus the 2400-sample loop delay. The
        // window runs from 100 samples before that point to 2000 after it.
        const auto secondPass = (size_t) (2 * pass + 2400);
        const auto second = energy (out[0], secondPass - 100, secondPass + 2000);

        if (fb == 0.0f)
            EXPECT_LT (second, 1.0e-9);
        else
            EXPECT_GT (second, 0.1);
    }
}

TEST (ReverbEngine, CrossFeedbackAndPolarityPerPass)
{
    struct Case { bool crossed, inverted; float firstL, secondL, secondR, thirdL; };
    const Case cases[] {
        { false, false, 1.0f, 1.0f, 0.0f, 1.0f },
        { true, false, 1.0f, 0.0f, 1.0f, 1.0f },  // left-only input comes back right, then left
        { false, true, -1.0f, 1.0f, 0.0f, -1.0f }, // the sign changes on every pass
        { true, true, -1.0f, 0.0f, 1.0f, -1.0f },
    };

    for (const auto& c : cases)
    {
        auto s = pureDelays();
        s.fb = 1.0f;
        s.xFb = c.crossed;
        s.fbPol = c.inverted;
        EngineRig rig (s);
        const auto pass = (size_t) passSamples (rig.engine);
        // Each pass after the first arrives one loop after the one before it.
        const auto loop = pass + 2400;
        const auto out = rig.run ((int) (3 * loop + 1000), [] (int ch, int i) { return ch == 0 && i == 0 ? 1.0f : 0.0f; });

        const auto window = [&] (size_t at, int channel) { return peak (out[(size_t) channel], at - 50, at + 50); };
        const auto tag = ::testing::Message() << "crossed " << c.crossed << " inverted " << c.inverted;

        // The input's high cut spreads the impulse a little: peaks near 0.8.
        EXPECT_NEAR (window (pass - 1, 0), c.firstL, 0.3f) << tag;
        // On the first pass the right channel must stay silent in every case: crossing and
        // inversion act only on the fed-back signal.
        EXPECT_NEAR (window (pass - 1, 1), 0.0f, 0.01f) << tag;
        EXPECT_NEAR (window (pass - 1 + loop, 0), c.secondL, 0.3f) << tag;
        EXPECT_NEAR (window (pass - 1 + loop, 1), c.secondR, 0.3f) << tag;
        EXPECT_NEAR (window (pass - 1 + 2 * loop, 0), c.thirdL, 0.3f) << tag;
    }
}

TEST (ReverbEngine, SwappedCrossoversGiveTheSameOutput)
{
    // No modulation, so the random modulator phases of the two engines do not matter.
    EngineSettings s;
    s.modDepth = 0.0f;
    s.fb = 0.8f;
    s.loGain = 0.5f;
    s.midGain = 0.8f;
    s.hiGain = 0.3f;
    s.loFreq = 300.0f;
    s.hiFreq = 3000.0f;
    EngineRig a (s);

    // Only the two frequencies are exchanged. The test expects the engine to take the lower of the
    // two as the low crossover, so the outputs must match float for float.
    s.loFreq = 3000.0f;
    s.hiFreq = 300.0f;
    EngineRig b (s);

    juce::Random random (1);
    std::vector<float> in;
    for (int i = 0; i < 96000; ++i)
        in.push_back (i < 24000 ? noise (random) : 0.0f);

    // The right channel gets -0.5 times the left, so the two channels carry different signals
    // through the crossovers.
    const auto input = [&] (int c, int i) { return in[(size_t) i] * (c == 0 ? 1.0f : -0.5f); };
    const auto outA = a.run (96000, input);
    const auto outB = b.run (96000, input);

    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < outA[c].size(); ++i)
            ASSERT_EQ (outA[c][i], outB[c][i]) << c << ":" << i;

    // Without this, two silent outputs would pass the equality check. The window is the half
    // second that follows the end of the input at 24000.
    EXPECT_GT (energy (outA[0], 48000, 96000), 1.0);
}

TEST (ReverbEngine, EqualBandGainsAreAFlatGain)
{
    EngineSettings s;
    s.modDepth = 0.0f;
    EngineRig unity (s);
    s.loGain = s.midGain = s.hiGain = 0.4f;
    EngineRig quiet (s);

    juce::Random random (2);
    std::vector<float> in;
    for (int i = 0; i < 48000; ++i)
        in.push_back (noise (random));

    const auto input = [&] (int, int i) { return in[(size_t) i]; };
    const auto a = unity.run (48000, input);
    const auto b = quiet.run (48000, input);

    // Every seventh left sample must be 0.4 times the unity output, within 1e-5.
    for (size_t i = 0; i < a[0].size(); i += 7)
        ASSERT_NEAR (b[0][i], 0.4f * a[0][i], 1.0e-5f) << i;
}

TEST (ReverbEngine, InfiniteHoldDecaysOnlyTheDampedBand)
{
    for (const float highGain : { 1.0f, 0.3f })
    {
        EngineSettings s;
        s.inf = true;
        s.hiGain = highGain;
        s.inertia = 0.0f;
        s.distance = 0.3f; // short passes: many of them within the test
        EngineRig rig (s);

        juce::Random random (4);
        const auto out = rig.run (6 * 48000, [&] (int, int i) { return i < 24000 ? noise (random) : 0.0f; });

        const auto early = bandEnergies (out[0], 48000, 2 * 48000);
        const auto late = bandEnergies (out[0], 5 * 48000, 6 * 48000);
        const auto tag = ::testing::Message() << "high gain " << highGain;

        // Lower band energy, compared between seconds 1 to 2 and seconds 5 to 6, must stay within
        // 35 % while the hold is on.
        EXPECT_NEAR (late.first / early.first, 1.0, 0.35) << tag;

        if (highGain == 1.0f)
            EXPECT_NEAR (late.second / early.second, 1.0, 0.35) << tag;
        else
            EXPECT_LT (late.second / early.second, 1.0e-2) << tag;
    }
}

TEST (ReverbEngine, SpreadFollowsDistanceWhileLinkedAndSizesGlideWithInertia)
{
    EngineSettings s;
    s.inertia = 0.0f;
    s.spread = 2.5f;
    EngineRig rig (s);
    EXPECT_EQ (DiffuserProbe::getSmoothedSpread (EngineProbe::diffuser (rig.engine)), 1.0f) << "linked: distance stands in";

    rig.settings.sizeLink = false;
    // One sample is enough, because index 0 of a run pushes the settings.
    rig.run (1, nullptr);
    EXPECT_EQ (DiffuserProbe::getSmoothedSpread (EngineProbe::diffuser (rig.engine)), 2.5f) << "inertia 0 follows at once";

    rig.settings.inertia = 1.0f;
    rig.settings.distance = 2.0f;
    rig.run (2400, nullptr);
    // 2400 samples are 0.05 s of a 1 s inertia.
    EXPECT_LT (DiffuserProbe::getSmoothedDistance (EngineProbe::diffuser (rig.engine)), 1.1f) << "a glide, not a jump";
    rig.run (48000 - 2400, nullptr);
    // 48000 samples in all make 1 s. Gliding from 1 to 2, the distance should be 99 % of the way
    // there, 1.99.
    EXPECT_NEAR (DiffuserProbe::getSmoothedDistance (EngineProbe::diffuser (rig.engine)), 1.99f, 0.003f) << "99 % in the inertia time";
}

TEST (ReverbEngine, PreparationSizesAndReusesEveryBuffer)
{
    std::atomic<float> tempo { 120.0f };
    ReverbEngine engine (tempo);
    const EngineSettings s;

    struct Case { double sampleRate; int minimum; int ring; };
    // Ring lengths are equal at 44.1 and 48 kHz, then double with each doubling of the rate, as
    // does the minimum delay length.
    const Case cases[] { { 44100.0, 1, 131072 }, { 48000.0, 1, 131072 }, { 96000.0, 2, 262144 }, { 192000.0, 4, 524288 } };

    for (const auto& c : cases)
    {
        engine.prepare (c.sampleRate, s);
        EXPECT_EQ (EngineProbe::minimumDelayLength (engine), c.minimum) << c.sampleRate;
        EXPECT_EQ (EngineProbe::leftRing (EngineProbe::predelay (engine)).getLength(), c.ring) << c.sampleRate;
        EXPECT_EQ (EngineProbe::rightRing (EngineProbe::loopDelay (engine)).getLength(), c.ring) << c.sampleRate;
        ::testing::Test::RecordProperty ("memoryBytesAt" + std::to_string ((int) c.sampleRate), (int) EngineProbe::memoryBytes (engine));
    }

    engine.prepare (48000.0, s);
    const auto* predelayRing = EngineProbe::data (EngineProbe::leftRing (EngineProbe::predelay (engine)));
    const auto* loopRing = EngineProbe::data (EngineProbe::rightRing (EngineProbe::loopDelay (engine)));
    // One diffuser line, chosen by the arguments 1 and 23, serves as a sample of the diffuser's
    // storage.
    const auto* line = DiffuserProbe::getLineData (EngineProbe::diffuser (engine), 1, 23);

    // Preparing again at the same rate must keep each buffer's address.
    engine.prepare (48000.0, s);
    EXPECT_EQ (EngineProbe::data (EngineProbe::leftRing (EngineProbe::predelay (engine))), predelayRing);
    EXPECT_EQ (EngineProbe::data (EngineProbe::rightRing (EngineProbe::loopDelay (engine))), loopRing);
    EXPECT_EQ (DiffuserProbe::getLineData (EngineProbe::diffuser (engine), 1, 23), line);

    // 44.1 kHz needs rings of the same length: they are kept as well.
    engine.prepare (44100.0, s);
    EXPECT_EQ (EngineProbe::data (EngineProbe::leftRing (EngineProbe::predelay (engine))), predelayRing);
}

TEST (ReverbEngine, PredelayZeroIsOneSampleAt48kHz)
{
    EngineSettings s;
    s.predly = 0.0f;
    EngineRig rig (s);
    EXPECT_EQ (EngineProbe::length (EngineProbe::predelay (rig.engine)), 1);
    // The loop delay comes out at 2400 samples here.
    EXPECT_EQ (EngineProbe::length (EngineProbe::loopDelay (rig.engine)), 2400);
}

TEST (ReverbEngine, SyncedDelaysStayFiniteAtAnyTempo)
{
    for (const float tempo : { 0.0f, -10.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1.0e-30f })
    {
        for (const float position : { 0.0f, 0.5f, 1.0f })
        {
            EngineSettings s;
            s.dlySync = true;
            s.predlyPosition = position;
            s.dlyPosition = position;
            EngineRig rig (s);
            // The engine reads this atomic, so the new tempo is in place before the run's first
            // block update.
            rig.tempo = tempo;
            const auto out = rig.run (2048, [] (int, int i) { return i < 100 ? 0.5f : 0.0f; });

            const auto tag = ::testing::Message() << "tempo " << tempo << " position " << position;
            EXPECT_TRUE (std::isfinite (EngineProbe::seconds (EngineProbe::predelay (rig.engine)))) << tag;
            EXPECT_GE (EngineProbe::seconds (EngineProbe::predelay (rig.engine)), 0.0f) << tag;
            // The loop delay must stay within 2 s, and the predelay must be finite and not
            // negative.
            EXPECT_LE (EngineProbe::seconds (EngineProbe::loopDelay (rig.engine)), 2.0f) << tag;

            for (const auto& channel : out)
                for (const auto x : channel)
                    ASSERT_TRUE (std::isfinite (x)) << tag;
        }
    }
}

TEST (ReverbEngine, NonsenseSettingsStaySafe)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    EngineSettings s;
    s.distance = inf;
    s.spread = -4.0f;
    s.stereo = nan;
    s.shape = 7.0f;
    s.stages = 99;
    s.modRate = 0.0f;
    s.modDepth = inf;
    s.inertia = -1.0f;
    s.fb = 3.0f;
    s.loFreq = nan;
    s.hiGain = 40.0f;
    s.predly = -inf;
    s.dly = nan;
    // Each field is out of range or not finite. Only finite output is checked.
    EngineRig rig (s);
    juce::Random random (9);
    const auto out = rig.run (48000, [&] (int, int) { return noise (random); });

    for (const auto& channel : out)
        for (const auto x : channel)
            ASSERT_TRUE (std::isfinite (x));
}

TEST (ReverbEngine, FullClearKeepsPositionsResetRewindsThem)
{
    EngineSettings s;
    s.fb = 0.9f;
    EngineRig rig (s);
    juce::Random random (6);
    rig.run (10000, [&] (int, int) { return noise (random); });

    const auto position = EngineProbe::leftRing (EngineProbe::predelay (rig.engine)).getWritePosition();
    // A nonzero write position keeps the equality after the clear from holding by chance.
    ASSERT_NE (position, 0);

    rig.engine.beginReset();
    EXPECT_EQ (EngineProbe::leftRing (EngineProbe::predelay (rig.engine)).getWritePosition(), position);
    const auto afterClear = rig.run (4800, nullptr);
    // The energy must be exactly zero, not just small.
    EXPECT_EQ (energy (afterClear[0], 0, 4800), 0.0);

    rig.run (10000, [&] (int, int) { return noise (random); });
    // Reset with settings rewinds the ring positions and zeroes the feedback state.
    rig.engine.beginReset (s);
    EXPECT_EQ (EngineProbe::leftRing (EngineProbe::predelay (rig.engine)).getWritePosition(), 0);
    EXPECT_EQ (EngineProbe::feedback (rig.engine, 0), 0.0f);
    const auto afterReset = rig.run (4800, nullptr);
    EXPECT_EQ (energy (afterReset[1], 0, 4800), 0.0);
}

TEST (ReverbEngine, AbsurdSampleRatesStaySafe)
{
    for (const double sampleRate : { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), 1.0, 1.0e12 })
    {
        std::atomic<float> tempo { 120.0f };
        ReverbEngine engine (tempo);
        const EngineSettings s;
        engine.prepare (sampleRate, s);
        engine.updateBlock (s);

        // Whatever the rate, ring lengths must stay between 16384 and 2 * 1048576 samples.
        EXPECT_LE (EngineProbe::leftRing (EngineProbe::predelay (engine)).getLength(), 2 * 1048576) << sampleRate;
        EXPECT_GE (EngineProbe::leftRing (EngineProbe::predelay (engine)).getLength(), 16384) << sampleRate;

        for (int i = 0; i < 20000; ++i)
        {
            float l, r;
            // An impulse every 100 samples on the left channel, with the freeze gate at 1.
            EngineProbe::processSample (engine, i % 100 == 0 ? 1.0f : 0.0f, 0.0f, 1.0f, l, r);
            ASSERT_TRUE (std::isfinite (l) && std::isfinite (r)) << sampleRate << " @ " << i;
        }
    }
}

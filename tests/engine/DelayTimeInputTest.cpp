#include "processor/engine/DelayTimeInput.h"
#include "processor/engine/FloatLanes.h"
#include "resources/NoteDivision.h"
#include "support/EngineProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>

namespace
{
constexpr double rate = 48000.0;

/** Runs n samples of a ramp input (sample index * scale) through the delay; returns the left outputs. */
std::vector<float> runRamp (DelayTimeInput& delay, int& index, int n, int minimumLength = 1, float scale = 1.0e-4f)
{
    std::vector<float> out;

    for (int i = 0; i < n; ++i, ++index)
    {
        const auto x = static_cast<float> (index) * scale;
        const auto delayed = delay.process (x, -x, minimumLength);
        const auto l = lanes::left (delayed);
        EXPECT_EQ (l, -lanes::right (delayed));
        out.push_back (l);
    }

    return out;
}
} // namespace

TEST (DelayTimeInput, SyncedTimeIsFiniteAndInsideTheRangeForAnyTempo)
{
    const auto inf = std::numeric_limits<float>::infinity();
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    struct Case { int index; float tempo; float expected; };
    const Case cases[] {
        { 12, 120.0f, 0.5f },   // a quarter note at 120 bpm
        { 26, 120.0f, 2.0f },   // a whole note at 120 bpm: the range end exactly
        { 12, 20.0f, 2.0f },    // 3 s held at the range end
        { 12, 0.0f, 2.0f },     // a stopped tempo is endlessly slow
        { 0, 0.0f, 0.0f },      // the zero-length note is 0 s even at tempo 0 (0/0)
        { 0, 120.0f, 0.0f },
        { 12, -60.0f, 2.0f },
        { 12, nan, 0.5f },      // no usable tempo: the default 120 bpm
        { 12, inf, 0.5f },
        { 0, nan, 0.0f },
        { 3, 240.0f, 0.03125f }, // 1/32 at 240 bpm
    };

    for (const auto& c : cases)
    {
        const auto t = DelayTimeInput::syncedSeconds (c.index, c.tempo, 2.0f);
        EXPECT_TRUE (std::isfinite (t)) << c.index << " @ " << c.tempo;
        EXPECT_FLOAT_EQ (t, c.expected) << c.index << " @ " << c.tempo;
    }
}

TEST (DelayTimeInput, SyncedPositionsOutsideTheRangeStayInsideTheTable)
{
    std::atomic<float> tempo { 120.0f };
    DelayTimeInput delay (2.0f, tempo);
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    struct Case { float position; float seconds; };
    const Case cases[] { { 0.0f, 0.0f }, { 12.0f / 26.0f, 0.5f }, { 1.0f, 2.0f },
                         { -0.3f, 0.0f }, { 1.7f, 2.0f }, { nan, 0.0f }, { 1.0e30f, 2.0f } };

    for (const auto& c : cases)
    {
        delay.updateDelayTime (1.0f, c.position, true, false);
        EXPECT_FLOAT_EQ (EngineProbe::seconds (delay), c.seconds) << c.position;
    }
}

TEST (DelayTimeInput, FollowsTheTempoWhileSyncedAndThePartnerWhileLinked)
{
    std::atomic<float> tempo { 120.0f };
    DelayTimeInput predelay (2.0f, tempo);
    DelayTimeInput loop (2.0f, tempo, &predelay);

    predelay.updateDelayTime (0.3f, 12.0f / 26.0f, false, false);
    EXPECT_FLOAT_EQ (EngineProbe::seconds (predelay), 0.3f);

    predelay.updateDelayTime (0.3f, 12.0f / 26.0f, true, false);
    EXPECT_FLOAT_EQ (EngineProbe::seconds (predelay), 0.5f);

    tempo = 0.0f;
    predelay.updateDelayTime (0.0f, 0.0f, true, false);
    EXPECT_EQ (EngineProbe::seconds (predelay), 0.0f);

    tempo = std::numeric_limits<float>::quiet_NaN();
    predelay.updateDelayTime (0.1f, 0.9f, true, false);
    EXPECT_TRUE (std::isfinite (EngineProbe::seconds (predelay)));

    // A stray parameter value cannot push the rings past their size.
    predelay.updateDelayTime (std::numeric_limits<float>::infinity(), 0.0f, false, false);
    EXPECT_FLOAT_EQ (EngineProbe::seconds (predelay), 2.0f);

    // Linked: the loop delay keeps its own seconds and reads the partner's.
    tempo = 120.0f;
    predelay.updateDelayTime (0.01f, 0.0f, false, false);
    loop.updateDelayTime (0.02f, 0.0f, false, false);
    loop.updateDelayTime (1.5f, 0.0f, false, true);
    EXPECT_FLOAT_EQ (EngineProbe::seconds (loop), 0.02f);

    predelay.prepare (rate);
    loop.prepare (rate);
    int index = 0;
    runRamp (loop, index, 1, 0);
    EXPECT_EQ (EngineProbe::length (loop), 480); // 0.01 s, the predelay's time
}

TEST (DelayTimeInput, RingsArePowersOfTwoForTwoSeconds)
{
    std::atomic<float> tempo { 120.0f };
    DelayTimeInput delay (2.0f, tempo);

    for (const auto sr : { 44100.0, 48000.0 })
    {
        delay.prepare (sr);
        EXPECT_EQ (EngineProbe::leftRing (delay).getLength(), 131072) << sr;
        EXPECT_EQ (EngineProbe::rightRing (delay).getLength(), 131072) << sr;
        EXPECT_EQ (EngineProbe::leftRing (delay).getMask(), 131071) << sr;
    }

    delay.prepare (96000.0);
    EXPECT_EQ (EngineProbe::leftRing (delay).getLength(), 262144);
    EXPECT_EQ (EngineProbe::crossfadeSamples (delay), 9600);
}

TEST (DelayTimeInput, EachRingHasItsOwnMemoryThroughEveryPreparation)
{
    // The two rings share one block: neither may reach into the other's half,
    // also when a preparation keeps the block or replaces it with a smaller one.
    std::atomic<float> tempo { 120.0f };
    DelayTimeInput delay (2.0f, tempo);

    for (const auto sr : { 48000.0, 44100.0, 192000.0, 8000.0, 48000.0 })
    {
        delay.prepare (sr);
        const auto& left = EngineProbe::leftRing (delay);
        const auto& right = EngineProbe::rightRing (delay);
        ASSERT_EQ (left.getLength(), right.getLength()) << sr;
        EXPECT_GE (EngineProbe::capacity (left), left.getLength()) << sr;
        EXPECT_GE (EngineProbe::capacity (right), right.getLength()) << sr;

        const auto* leftEnd = EngineProbe::data (left) + left.getLength();
        const auto* rightEnd = EngineProbe::data (right) + right.getLength();
        EXPECT_TRUE (leftEnd <= EngineProbe::data (right) || rightEnd <= EngineProbe::data (left)) << sr;
    }

    // Written in step: the ramp comes out of the right ring as the negation of the left (checked per sample).
    int index = 0;
    delay.updateDelayTime (0.01f, 0.0f, false, false);
    delay.beginBlock (1);
    const auto out = runRamp (delay, index, 6000);
    EXPECT_EQ (out.back(), static_cast<float> (5999 - 480) * 1.0e-4f);
}

TEST (DelayTimeInput, LengthChangeCrossfadesOverATenthOfASecondAndASecondChangeWaits)
{
    std::atomic<float> tempo { 120.0f };
    DelayTimeInput delay (2.0f, tempo);
    delay.prepare (rate);

    int index = 0;
    delay.updateDelayTime (0.05f, 0.0f, false, false);
    runRamp (delay, index, 6000);
    ASSERT_FALSE (EngineProbe::isCrossfading (delay));
    ASSERT_EQ (EngineProbe::length (delay), 2400);

    // Move to 1 s: a linear crossfade from the 50 ms tap to the 1 s tap over 4800 samples.
    delay.updateDelayTime (1.0f, 0.0f, false, false);
    const auto start = index;
    const auto out = runRamp (delay, index, 2400);
    EXPECT_EQ (EngineProbe::length (delay), 48000);
    EXPECT_EQ (EngineProbe::previousLength (delay), 2400);
    EXPECT_TRUE (EngineProbe::isCrossfading (delay));

    for (int i = 0; i < 2400; i += 100)
    {
        const auto n = start + i;
        const auto x = static_cast<float> (i + 1) / 4800.0f;
        const auto oldTap = n >= 2400 ? static_cast<float> (n - 2400) * 1.0e-4f : 0.0f;
        const auto newTap = n >= 48000 ? static_cast<float> (n - 48000) * 1.0e-4f : 0.0f;
        EXPECT_NEAR (out[(size_t) i], x * newTap + (1.0f - x) * oldTap, 2.0e-4f) << i;
    }

    // A further change while the crossfade runs waits until it has finished.
    delay.updateDelayTime (0.5f, 0.0f, false, false);
    runRamp (delay, index, 2399);
    EXPECT_TRUE (EngineProbe::isCrossfading (delay));
    runRamp (delay, index, 1);
    EXPECT_EQ (EngineProbe::length (delay), 48000);
    EXPECT_FALSE (EngineProbe::isCrossfading (delay));

    runRamp (delay, index, 1);
    EXPECT_EQ (EngineProbe::length (delay), 24000);
    EXPECT_EQ (EngineProbe::previousLength (delay), 48000);
    EXPECT_TRUE (EngineProbe::isCrossfading (delay));

    runRamp (delay, index, 30000);
    const auto settled = runRamp (delay, index, 1);
    EXPECT_NEAR (settled[0], static_cast<float> (index - 1 - 24000) * 1.0e-4f, 1.0e-3f);
}

TEST (DelayTimeInput, NeverShorterThanItsFloor)
{
    std::atomic<float> tempo { 120.0f };
    DelayTimeInput delay (2.0f, tempo);
    delay.prepare (rate);
    delay.updateDelayTime (0.0f, 0.0f, false, false);

    int index = 0;
    runRamp (delay, index, 5000, 1);
    EXPECT_EQ (EngineProbe::length (delay), 1);

    // A length of 0 returns the sample just written.
    DelayTimeInput loop (2.0f, tempo);
    loop.prepare (rate);
    loop.updateDelayTime (0.0f, 0.0f, false, false);
    index = 0;
    const auto out = runRamp (loop, index, 10, 0);
    EXPECT_EQ (EngineProbe::length (loop), 0);
    EXPECT_FLOAT_EQ (out[9], 9.0e-4f);
}

TEST (DelayTimeInput, ReadingAheadGivesWhatProcessingGivesAndAFinishedCrossfadeReadsOnlyItsNewTap)
{
    std::atomic<float> tempo { 120.0f };

    // Two delays fed the same ramp: one processes, the other reads its pair ahead and then writes.
    DelayTimeInput processed (2.0f, tempo), readAhead (2.0f, tempo);
    int readAheadBlocks = 0;

    for (auto* d : { &processed, &readAhead })
    {
        d->prepare (rate);
        d->updateDelayTime (0.001f, 0.0f, false, false);
    }

    for (int block = 0; block < 40; ++block)
    {
        // A time change mid-way runs a crossfade, during which nothing may be read ahead.
        if (block == 20)
            for (auto* d : { &processed, &readAhead })
                d->updateDelayTime (0.002f, 0.0f, false, false);

        for (auto* d : { &processed, &readAhead })
            d->beginBlock (1);

        const bool ahead = readAhead.canReadAhead();
        readAheadBlocks += ahead ? 1 : 0;
        // Not while the first length fades in, nor while the change fades (4800 samples each).
        if (block < 9 || (block >= 20 && block < 29))
        {
            EXPECT_FALSE (ahead) << block;
        }

        for (int i = 0; i < 512; ++i)
        {
            const auto x = static_cast<float> (block * 512 + i) * 1.0e-5f;
            const auto expected = processed.process (x, -x, 1);
            lanes::Floats got;

            if (ahead)
            {
                got = readAhead.readAhead();
                readAhead.writeAfterRead (x, -x);
            }
            else
            {
                got = readAhead.process (x, -x, 1);
            }

            ASSERT_EQ (lanes::left (got), lanes::left (expected)) << block << ":" << i;
            ASSERT_EQ (lanes::right (got), lanes::right (expected)) << block << ":" << i;
        }
    }

    EXPECT_EQ (readAheadBlocks, 20); // after each 0.1 s fade: blocks 10 to 19 and 30 to 39

    // The old tap of the first fade-in is the position being written: once the fade
    // has finished it has no share, and what is written there no longer reaches the output.
    auto out = processed.process (std::numeric_limits<float>::quiet_NaN(), 0.0f, 1);
    EXPECT_TRUE (std::isfinite (lanes::left (out)));
}

// The longest time fits at every rate the engine runs at: at 16384 and 32768 Hz
// two seconds are exactly a power of two of samples, which a ring of that length
// cannot hold (it would return the sample just written).
TEST (DelayTimeInput, TheLongestDelayArrivesOnTimeAtEveryRate)
{
    struct Way { const char* name; bool sync; float tempo; int floor; };

    for (const auto sr : { 8000.0, 16000.0, 16384.0, 22050.0, 32768.0, 44100.0, 48000.0, 65536.0, 96000.0, 131072.0, 192000.0 })
        for (const auto way : { Way { "predelay at 2 s", false, 120.0f, 1 }, Way { "loop delay at 2 s", false, 120.0f, 0 },
                                Way { "synced at tempo 0", true, 0.0f, 0 } })
        {
            std::atomic<float> tempo { way.tempo };
            DelayTimeInput delay (2.0f, tempo);
            delay.prepare (sr);
            delay.updateDelayTime (2.0f, 1.0f, way.sync, false);
            delay.beginBlock (way.floor);

            // Past the crossfade from the starting length, then one impulse.
            const auto expected = static_cast<int> (std::lround (2.0 * sr));
            const auto start = static_cast<int> (0.2 * sr);
            int arrival = -1;

            for (int i = 0; i <= start + expected && arrival < 0; ++i)
            {
                const auto x = i == start ? 1.0f : 0.0f;
                const auto delayed = delay.process (x, x, way.floor);

                if (lanes::left (delayed) == 1.0f && lanes::right (delayed) == 1.0f)
                    arrival = i - start;
            }

            EXPECT_EQ (EngineProbe::length (delay), expected) << way.name << " at " << sr;
            EXPECT_EQ (arrival, expected) << way.name << " at " << sr;
        }
}

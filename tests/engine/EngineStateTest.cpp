// State an engine keeps to itself: its buffers through any sequence of
// preparations, its own random generator, a loop that lost its numbers, and the
// level sources a meter reads on another thread.

#include "processor/engine/LevelSource.h"
#include "support/DiffuserProbe.h"
#include "processor/engine/ReverbEngine.h"
#include "processor/engine/WorkBuffer.h"
#include "support/BenchmarkEngineSettings.h"
#include "support/EngineProbe.h"
#include "support/PinkNoise.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <tuple>
#include <vector>

namespace
{
/** Each channel filled with its own marker over the block length, as the processor copies a block in. */
bool channelsHoldTheirOwnSamples (WorkBuffer& buffer, int length)
{
    for (int c = 0; c < WorkBuffer::numChannelsWhenPrepared; ++c)
        std::fill_n (buffer.getChannel (c), length, static_cast<float> (c + 1));

    for (int c = 0; c < WorkBuffer::numChannelsWhenPrepared; ++c)
        for (int i = 0; i < length; ++i)
            if (buffer.getChannel (c)[i] != static_cast<float> (c + 1))
                return false;

    return true;
}
} // namespace

// Storage rounded up to sixteen floats fits a slightly larger block: the
// channels must still start a whole block apart.
TEST (WorkBuffer, AnySequenceOfSizesLeavesChannelsABlockApart)
{
    struct Case { int first, second; };

    for (const auto c : { Case { 12, 16 }, Case { 16, 12 }, Case { 4, 8 }, Case { 8, 4 }, Case { 500, 504 }, Case { 504, 500 },
                          Case { 1020, 1024 }, Case { 1024, 1020 }, Case { 1, 2 }, Case { 511, 512 }, Case { 512, 257 } })
    {
        WorkBuffer twice, once;
        twice.prepare (c.first);
        twice.prepare (c.second);
        once.prepare (c.second);

        EXPECT_EQ (EngineProbe::length (twice), c.second) << c.first << " then " << c.second;
        const auto stride = twice.getChannel (1) - twice.getChannel (0);
        EXPECT_GE (stride, c.second) << c.first << " then " << c.second;
        EXPECT_EQ (stride % 4, 0) << c.first << " then " << c.second;
        EXPECT_TRUE (channelsHoldTheirOwnSamples (twice, c.second)) << c.first << " then " << c.second;
        EXPECT_TRUE (channelsHoldTheirOwnSamples (once, c.second)) << c.second;
    }
}

// Two instances a host prepares at once on two threads must not share a
// generator: each engine draws its start phases from its own.
TEST (ReverbEngine, EachEngineDrawsItsModulatorPhasesFromItsOwnGenerator)
{
    std::atomic<float> tempo { 120.0f };
    const auto settings = sylvane::test::benchmarkEngineSettings();
    constexpr int preparations = 20;

    using Phases = std::array<float, Diffuser::numStages>;
    const auto phasesOf = [] (const ReverbEngine& engine)
    {
        Phases p;
        for (int k = 0; k < Diffuser::numStages; ++k)
            p[(size_t) k] = DiffuserProbe::getPhase (EngineProbe::diffuser (engine), k);
        return p;
    };

    // What a lone engine draws from a seed, preparation after preparation.
    const auto alone = [&] (juce::int64 seed)
    {
        ReverbEngine engine (tempo);
        EngineProbe::seedModulatorPhases (engine, seed);
        std::vector<Phases> drawn;
        for (int i = 0; i < preparations; ++i)
        {
            engine.prepare (48000.0, settings);
            drawn.push_back (phasesOf (engine));
        }
        return drawn;
    };

    const auto expectedA = alone (11);
    const auto expectedB = alone (12);
    ASSERT_NE (expectedA[0], expectedA[1]) << "each preparation draws new phases";
    ASSERT_NE (expectedA[0], expectedB[0]);

    // The process-wide generator is neither used nor moved.
    auto systemCopy = juce::Random::getSystemRandom();

    ReverbEngine a (tempo), b (tempo);
    EngineProbe::seedModulatorPhases (a, 11);
    EngineProbe::seedModulatorPhases (b, 12);
    std::vector<Phases> drawnA, drawnB;

    std::thread other ([&] {
        for (int i = 0; i < preparations; ++i)
        {
            b.prepare (48000.0, settings);
            drawnB.push_back (phasesOf (b));
        }
    });

    for (int i = 0; i < preparations; ++i)
    {
        a.prepare (48000.0, settings);
        drawnA.push_back (phasesOf (a));
    }

    other.join();
    EXPECT_EQ (drawnA, expectedA);
    EXPECT_EQ (drawnB, expectedB);
    EXPECT_EQ (juce::Random::getSystemRandom().nextInt64(), systemCopy.nextInt64());

    // Unseeded engines differ from each other.
    ReverbEngine c (tempo), d (tempo);
    c.prepare (48000.0, settings);
    d.prepare (48000.0, settings);
    EXPECT_NE (phasesOf (c), phasesOf (d));
}

// However a number that is none got into the loop, the loop is cleared at the
// next block: the reverb goes on instead of staying silent (or NaN) for good.
TEST (ReverbEngine, ALoopThatLostItsNumbersIsClearedAtTheNextBlock)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();

    for (const auto bad : { nan, inf, -inf })
    {
        std::atomic<float> tempo { 120.0f };
        auto s = sylvane::test::benchmarkEngineSettings();
        s.fb = 0.9f;
        s.predly = 0.01f;
        ReverbEngine engine (tempo);
        engine.prepare (48000.0, s);
        sylvane::test::PinkNoise noise (3);

        const auto block = [&] (auto input)
        {
            engine.updateBlock (s);
            engine.continueReset (512);
            bool finite = true, silent = true;

            for (int i = 0; i < 512; ++i)
            {
                float l, r;
                const auto x = input (i);
                EngineProbe::processSample (engine, x, x, 1.0f, l, r);
                finite = finite && std::isfinite (l) && std::isfinite (r);
                silent = silent && l == 0.0f && r == 0.0f;
            }

            return std::pair { finite, silent };
        };

        for (int b = 0; b < 20; ++b)
            ASSERT_TRUE (block ([&] (int) { return noise.next(); }).first);

        // The engine itself is handed the bad sample (the processor never does
        // that); it comes out of the predelay a few hundred samples later.
        auto [finite, silent] = block ([&] (int i) { return i == 100 ? bad : noise.next(); });

        for (int b = 0; b < 4 && finite; ++b)
            std::tie (finite, silent) = block ([&] (int) { return noise.next(); });

        ASSERT_FALSE (finite) << bad;

        // Cleared at the next block: silence in gives silence out, and sound rings again.
        std::tie (finite, silent) = block ([] (int) { return 0.0f; });
        EXPECT_TRUE (finite && silent) << bad;

        for (int b = 0; b < 20; ++b)
        {
            std::tie (finite, silent) = block ([&] (int) { return noise.next(); });
            EXPECT_TRUE (finite) << bad << ", block " << b;
            EXPECT_FALSE (silent) << bad << ", block " << b;
        }
    }
}

// A host may prepare on one thread while the editor's meter reads and decays the
// same source on the message thread: a preparation zeroes the values, and a
// decay that began before it must not write the old values back.
TEST (LevelSource, APreparationOnAnotherThreadWhileTheMeterDecaysLeavesItZeroed)
{
    tovik::LevelSource source;
    std::atomic<bool> done { false };
    std::atomic<int> decays { 0 };

    // The meter: idle decays 50 ms apart (long decays, wide windows), and reads.
    std::thread meter ([&] {
        std::int64_t now = 1000;
        float sum = 0.0f;

        while (! done.load())
        {
            now += 50;
            source.decayWhenIdle (now);

            for (int c = 0; c < source.getNumChannels(); ++c)
                sum += source.getChannel (c).peak.load() + source.getChannel (c).level.load();

            ++decays;
        }

        EXPECT_TRUE (std::isfinite (sum));
    });

    int notZeroed = 0;

    for (int round = 0; round < 2000; ++round)
    {
        // The audio thread has left loud values; then the host prepares.
        for (int c = 0; c < source.getNumChannels(); ++c)
            source.publish (c, { 1.0f, 1.0f, 1.0f, 10 });

        source.prepare (round % 2 == 0 ? 48000.0 : 44100.0);

        // Once every decay under way during the preparation has ended, the values are still zero.
        for (const auto seen = decays.load(); decays.load() < seen + 2;)
            std::this_thread::yield();

        for (int c = 0; c < source.getNumChannels(); ++c)
        {
            const auto r = source.read (c);
            notZeroed += (r.peak != 0.0f || r.level != 0.0f || r.maximum != 0.0f) ? 1 : 0;
        }
    }

    done = true;
    meter.join();
    EXPECT_EQ (source.getNumChannels(), 2);
    EXPECT_EQ (notZeroed, 0);
}

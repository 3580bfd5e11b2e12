// A clear of the reverb is spread over the callbacks after it. These tests hold
// it to the one-shot clear it replaces: the same output, sample for sample.

#include "processor/engine/ReverbEngine.h"
#include "support/EngineProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
enum class Event
{
    none,
    clear,   // idle gap or transport start
    reset,       // reset request or preset load
    fewStages,   // stages 24 -> 6
    allStages,   // stages back to 24: the returning stages' lines are cleared
    longDelays,  // taps jump deep into what a clear left stale
    largerSize   // the diffuser's read positions sweep through stale lines
};

/** One engine driven block by block; clears either at once (as the engine
    always did) or spread over the following blocks. */
struct ClearRun
{
    ClearRun (double rate, bool atOnce) : sampleRate (rate), clearsAtOnce (atOnce)
    {
        settings.fb = 0.9f;
        settings.modDepth = 1.5f;
        settings.modRate = 2.0f;
        settings.shape = 0.6f;
        settings.predly = 0.3f;
        settings.dly = 0.2f;
        settings.inertia = 0.01f;
        settings.distance = 0.1f; // short passes, so that the loop rings when the clears come
        settings.xFb = true;

        // Both runs must start their modulators from the same phases.
        EngineProbe::seedModulatorPhases (engine, 1234);
        engine.jumpTo (settings);
        engine.prepare (sampleRate, settings);
    }

    void apply (Event event)
    {
        switch (event)
        {
            case Event::clear: engine.beginReset(); break;
            case Event::reset: engine.beginReset (settings); break;
            case Event::fewStages: settings.stages = 6; break;
            case Event::allStages: settings.stages = 24; break;
            case Event::longDelays: settings.predly = 1.9f; settings.dly = 1.7f; break;
            case Event::largerSize: settings.distance = 0.6f; settings.spread = 2.0f; settings.sizeLink = false; break;
            case Event::none: break;
        }
    }

    void block (int numSamples, std::vector<float>& out)
    {
        engine.updateBlock (settings);

        if (clearsAtOnce)
            EngineProbe::finishReset (engine);
        else
            engine.continueReset (numSamples);

        everClearing = everClearing || EngineProbe::isResetting (engine);

        for (int i = 0; i < numSamples; ++i, ++done)
        {
            // Deterministic noise in bursts, the same in both runs.
            auto x = static_cast<uint32_t> (done) * 2654435761u;
            x ^= x >> 13;
            const auto level = (done / 20000) % 3 == 0 ? 0.5f : 0.0f;
            const auto in = level * (static_cast<float> (x & 0xffff) / 32768.0f - 1.0f);

            float l, r;
            EngineProbe::processSample (engine, in, -0.5f * in, 1.0f, l, r);
            out.push_back (l);
            out.push_back (r);
        }
    }

    double sampleRate;
    bool clearsAtOnce;
    std::atomic<float> tempo { 120.0f };
    EngineSettings settings;
    ReverbEngine engine { tempo };
    int64_t done = 0;
    bool everClearing = false;
};

/** The output of a run through every kind of clear at a rate and block size. */
std::vector<float> runThroughClears (double rate, int blockSize, bool atOnce, bool* clearedLazily = nullptr)
{
    ClearRun run (rate, atOnce);
    std::vector<float> out;

    // Events at these times in seconds, each at the next block start.
    const std::pair<double, Event> script[] {
        { 0.8, Event::clear },  { 0.81, Event::longDelays }, { 1.0, Event::largerSize }, { 1.3, Event::reset },
        { 1.45, Event::fewStages }, { 1.9, Event::allStages },   { 1.93, Event::clear }, { 1.94, Event::clear },
        { 2.2, Event::reset },      { 2.25, Event::clear },
    };

    const auto total = static_cast<int64_t> (2.6 * rate);
    size_t next = 0;

    while (run.done < total)
    {
        while (next < std::size (script) && run.done >= static_cast<int64_t> (script[next].first * rate))
            run.apply (script[next++].second);

        run.block (static_cast<int> (std::min<int64_t> (blockSize, total - run.done)), out);
    }

    if (clearedLazily != nullptr)
        *clearedLazily = run.everClearing && ! EngineProbe::isResetting (run.engine);

    return out;
}
} // namespace

TEST (LazyClear, GivesTheOneShotClearsOutputSampleForSample)
{
    struct Case { double rate; int blockSize; };
    const Case cases[] { { 44100.0, 512 }, { 48000.0, 64 }, { 48000.0, 1 }, { 48000.0, 4096 },
                         { 96000.0, 64 }, { 192000.0, 64 }, { 192000.0, 333 } };

    for (const auto& c : cases)
    {
        bool clearedLazily = false;
        const auto oneShot = runThroughClears (c.rate, c.blockSize, true);
        const auto lazy = runThroughClears (c.rate, c.blockSize, false, &clearedLazily);
        const auto tag = ::testing::Message() << c.rate << " Hz, blocks of " << c.blockSize;

        EXPECT_TRUE (clearedLazily) << tag << ": the clears were spread, and ended";
        ASSERT_EQ (oneShot.size(), lazy.size()) << tag;

        size_t differing = 0, firstDifference = oneShot.size();
        for (size_t i = 0; i < oneShot.size(); ++i)
        {
            if (std::memcmp (&oneShot[i], &lazy[i], sizeof (float)) != 0)
            {
                ++differing;
                firstDifference = std::min (firstDifference, i);
            }
        }

        EXPECT_EQ (differing, 0u) << tag << ", first at sample " << firstDifference / 2;

        double energy = 0.0;
        for (const auto x : lazy)
            energy += static_cast<double> (x) * static_cast<double> (x);
        EXPECT_GT (energy, 1.0) << tag << ": the reverb was ringing";
    }
}

TEST (LazyClear, EndsWithinATenthOfASecondOfBlocks)
{
    for (const double rate : { 48000.0, 192000.0 })
    {
        ClearRun run (rate, false);
        std::vector<float> out;

        for (int b = 0; b < 100; ++b)
            run.block (512, out);

        run.engine.beginReset();
        ASSERT_TRUE (EngineProbe::isResetting (run.engine));

        // Silent stages stand still: their lines are cleared by the background share alone.
        run.settings.stages = 1;
        const auto blocks = static_cast<int> (0.1 * rate) / 64 + 1;

        for (int b = 0; b < blocks; ++b)
            run.block (64, out);

        EXPECT_FALSE (EngineProbe::isResetting (run.engine)) << rate;
    }
}

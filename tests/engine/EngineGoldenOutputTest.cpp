// The engine alone at its benchmark's settings: a long render whose every bit
// must stay what it was when the hash was taken.

#include "processor/ReverbEngine.h"
#include "support/BenchmarkEngineSettings.h"
#include "support/PinkNoise.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <iostream>
#include <sstream>

namespace
{
std::string hex (uint64_t v)
{
    std::ostringstream s;
    s << "0x" << std::hex << std::setw (16) << std::setfill ('0') << v;
    return s.str();
}

std::vector<Diffuser::VectorPath> vectorPaths()
{
    std::vector<Diffuser::VectorPath> paths { Diffuser::VectorPath::baseline };

    if (Diffuser::wideVectorsAvailable())
        paths.push_back (Diffuser::VectorPath::wide);
    else
        std::cout << "This processor has no AVX2: only the baseline path is tested here.\n";

    return paths;
}

const char* name (Diffuser::VectorPath path)
{
    return path == Diffuser::VectorPath::wide ? "wide path" : "baseline path";
}

/** How many samples run through the engine together where it allows: one, two, or four (else two) as the plug-in runs them. */
enum class Together
{
    one,
    two,
    four
};

void renderBlock (ReverbEngine& engine, sylvane::test::PinkNoise (&noise)[2], sylvane::test::BitHash& hash, int length, Together together)
{
    const auto dry = [&noise]
    {
        const auto l = noise[0].next();
        return _mm_unpacklo_ps (_mm_set_ss (l), _mm_set_ss (noise[1].next()));
    };

    const auto add = [&hash] (__m128 wet)
    {
        hash.add (_mm_cvtss_f32 (wet));
        hash.add (_mm_cvtss_f32 (_mm_shuffle_ps (wet, wet, _MM_SHUFFLE (1, 1, 1, 1))));
    };

    int i = 0;

    if (together == Together::four && engine.canQuad())
    {
        for (; i + 3 < length; i += 4)
        {
            const float g[4] { 1.0f, 1.0f, 1.0f, 1.0f };
            engine.advanceQuad (g);
            const __m128 dry4[4] { dry(), dry(), dry(), dry() };
            __m128 wet[4];
            engine.processAdvancedQuad (dry4, g, wet, [] {});

            for (const auto w : wet)
                add (w);
        }
    }
    else if (together != Together::one && engine.canPair())
    {
        for (; i + 1 < length; i += 2)
        {
            engine.advancePair (1.0f, 1.0f);
            const auto first = dry();
            const auto second = dry();
            __m128 wet0, wet1;
            engine.processAdvancedPair (first, second, 1.0f, 1.0f, wet0, wet1, [] {});
            add (wet0);
            add (wet1);
        }
    }

    for (; i < length; ++i)
    {
        engine.advance (1.0f);
        add (engine.processAdvancedSample (dry(), 1.0f, [] {}));
    }
}

const char* name (Together together)
{
    return together == Together::four ? "samples in fours" : (together == Together::two ? "samples in pairs" : "one sample at a time");
}

constexpr Together allWays[] { Together::one, Together::two, Together::four };

uint64_t renderBenchmarkSettings (Diffuser::VectorPath path, Together together)
{
    juce::Random::getSystemRandom() = juce::Random (2026);

    std::atomic<float> tempo { 120.0f };
    ReverbEngine engine (tempo);
    EXPECT_EQ (engine.setVectorPath (path), path);
    const auto s = sylvane::test::benchmarkEngineSettings();
    engine.prepare (48000.0, s);

    sylvane::test::PinkNoise noise[2] { sylvane::test::PinkNoise (3), sylvane::test::PinkNoise (4) };
    sylvane::test::BitHash hash;

    for (int block = 0; block < 48000 * 20 / 512; ++block)
    {
        engine.updateBlock (s);
        engine.continueClearing (512);
        renderBlock (engine, noise, hash, 512, together);
    }

    return hash.value;
}
} // namespace

// Every vector path gives the same bits, one sample at a time and with samples run together.
TEST (EngineGoldenOutput, BenchmarkSettingsKeepEveryBit)
{
    for (const auto path : vectorPaths())
        for (const auto together : allWays)
            EXPECT_EQ (hex (renderBenchmarkSettings (path, together)), hex (0x0ff044af8a1a9f34ull)) << name (path) << ", " << name (together);
}

namespace
{
struct EdgeRender
{
    const char* name;
    EngineSettings settings;
    // Blocks at which the stage count changes, the lines are cleared and the engine is reset (-1: never).
    int stagesBlock, newStages, clearBlock, resetBlock;
    uint64_t expected;
};

EngineSettings tinySizes()
{
    auto s = sylvane::test::benchmarkEngineSettings();
    s.distance = 0.01f;
    s.spread = 0.01f;
    s.sizeLink = false;
    s.stereo = 3.0f;
    s.modDepth = 2.0f;
    s.dly = 0.0f;
    return s;
}

EngineSettings noLoopDelay()
{
    auto s = sylvane::test::benchmarkEngineSettings();
    s.dly = 0.0f;
    return s;
}

EngineSettings oddStages()
{
    auto s = sylvane::test::benchmarkEngineSettings();
    s.stages = 7;
    s.shape = 0.4f;
    return s;
}

uint64_t render (const EdgeRender& r, Diffuser::VectorPath path, Together together)
{
    juce::Random::getSystemRandom() = juce::Random (7);

    std::atomic<float> tempo { 120.0f };
    ReverbEngine engine (tempo);
    EXPECT_EQ (engine.setVectorPath (path), path);
    auto s = r.settings;
    engine.prepare (48000.0, s);

    sylvane::test::PinkNoise noise[2] { sylvane::test::PinkNoise (5), sylvane::test::PinkNoise (6) };
    sylvane::test::BitHash hash;

    for (int block = 0; block < 250; ++block)
    {
        if (block == r.stagesBlock)
            s.stages = r.newStages;

        if (block == r.clearBlock)
            engine.fullClear();

        if (block == r.resetBlock)
            engine.reset (s);

        engine.updateBlock (s);
        engine.continueClearing (512);
        renderBlock (engine, noise, hash, 512, together);
    }

    return hash.value;
}
} // namespace

// Settings the long render does not reach: stage delays at their floor, where a
// stage reads what it wrote one or two samples before; odd and changing stage
// counts; clears and a reset while sound runs.
TEST (EngineGoldenOutput, EdgeSettingsKeepEveryBit)
{
    const EdgeRender renders[] {
        { "tiny sizes", tinySizes(), -1, 0, 60, 150, 0x8bcc73c01239cf5cull },
        { "odd stage counts", oddStages(), 80, 13, 120, 200, 0x1e8be58ffdd8a14dull },
        { "stages falling to 3", sylvane::test::benchmarkEngineSettings(), 40, 3, -1, -1, 0xdaae2af373249161ull },
        // The loop's output is the pair it has just stored: never paired.
        { "no loop delay", noLoopDelay(), -1, 0, -1, -1, 0xd1853b6f1d721f0full },
    };

    for (const auto path : vectorPaths())
        for (const auto together : allWays)
            for (const auto& r : renders)
                EXPECT_EQ (hex (render (r, path, together)), hex (r.expected)) << r.name << ", " << name (path) << ", " << name (together);
}

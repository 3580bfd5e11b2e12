// The engine alone at its benchmark's settings: a long render whose every bit
// must stay what it was when the hash was taken.

#include "processor/engine/FloatLanes.h"
#include "processor/engine/ReverbEngine.h"
#include "support/BenchmarkEngineSettings.h"
#include "support/EngineProbe.h"
#include "support/PinkNoise.h"
#include "support/VectorPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
std::string hex (uint64_t v)
{
    std::ostringstream s;
    s << "0x" << std::hex << std::setw (16) << std::setfill ('0') << v;
    return s.str();
}

using sylvane::test::vectorPaths;
using sylvane::test::name;

/** How many samples run through the engine together where it allows: one, two, or four (else two) as the plug-in runs them. */
enum class Together
{
    one,
    two,
    four
};

/** The hash of a render's wet output, and for each clear or reset the samples of silence that followed it. */
struct Output
{
    sylvane::test::BitHash hash;
    int samples = 0;
    int silentSince = -1;
    std::vector<int> silences;

    /** A clear or reset before the next sample. */
    void silenceFromHere() { silentSince = samples; }

    void add (lanes::Floats wet)
    {
        const auto l = lanes::left (wet), r = lanes::right (wet);
        hash.add (l);
        hash.add (r);

        if (silentSince >= 0 && (l != 0.0f || r != 0.0f))
        {
            silences.push_back (samples - silentSince);
            silentSince = -1;
        }

        ++samples;
    }
};

void renderBlock (ReverbEngine& engine, sylvane::test::PinkNoise (&noise)[2], Output& output, int length, Together together)
{
    const auto dry = [&noise]
    {
        const auto l = noise[0].next();
        return lanes::pair (l, noise[1].next());
    };

    const auto add = [&output] (lanes::Floats wet) { output.add (wet); };

    int i = 0;

    const auto runTogether = [&] (auto group)
    {
        constexpr int count = decltype (group)::value;
        constexpr auto size = static_cast<size_t> (count);
        float g[size];

        for (auto& gate : g)
            gate = 1.0f;

        for (; i + count <= length; i += count)
        {
            engine.advanceTogether<count> (g);
            lanes::Floats in[size], wet[size];

            for (auto& d : in)
                d = dry();

            engine.processAdvancedTogether<count> (in, g, wet, [] {});

            for (const auto w : wet)
                add (w);
        }
    };

    if (together == Together::four && engine.canRunTogether (4))
        runTogether (std::integral_constant<int, 4> {});
    else if (together != Together::one && engine.canRunTogether (2))
        runTogether (std::integral_constant<int, 2> {});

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

/** A render of the engine alone: its settings, the random seed of its modulators'
    start phases, the noise generators' seeds, its length, and blocks at which the
    stage count changes, the lines are cleared and the engine is reset (-1: never). */
struct Render
{
    const char* name;
    EngineSettings settings;
    int blocks = 250;
    int stagesBlock = -1, newStages = 0, clearBlock = -1, resetBlock = -1;
    int64_t randomSeed = 7;
    uint32_t leftNoise = 5, rightNoise = 6;
};

/** The silence after a clear or a reset, worked out without the engine: the lines, rings and states hold
    nothing, so the next sound is the input that went in at that moment (the noise is never zero), one predelay
    later (in whole samples, at least one), as every diffuser stage and the damping pass part of their input
    straight on. */
int expectedSilence (const Render& r) { return std::max (1, static_cast<int> (std::lround (r.settings.predly * 48000.0f))); }

uint64_t render (const Render& r, DiffuserTarget path, Together together)
{
    std::atomic<float> tempo { 120.0f };
    ReverbEngine engine (tempo);
    EngineProbe::seedModulatorPhases (engine, r.randomSeed);
    EXPECT_EQ (EngineProbe::setVectorPath (engine, path), path);
    auto s = r.settings;
    engine.prepare (48000.0, s);

    sylvane::test::PinkNoise noise[2] { sylvane::test::PinkNoise (r.leftNoise), sylvane::test::PinkNoise (r.rightNoise) };
    Output output;

    for (int block = 0; block < r.blocks; ++block)
    {
        if (block == r.stagesBlock)
            s.stages = r.newStages;

        if (block == r.clearBlock)
        {
            engine.beginReset();
            output.silenceFromHere();
        }

        if (block == r.resetBlock)
        {
            engine.beginReset (s);
            output.silenceFromHere();
        }

        engine.updateBlock (s);
        engine.continueReset (512);
        renderBlock (engine, noise, output, 512, together);
    }

    const auto events = static_cast<size_t> ((r.clearBlock >= 0 ? 1 : 0) + (r.resetBlock >= 0 ? 1 : 0));
    EXPECT_EQ (output.silences, std::vector<int> (events, expectedSilence (r))) << r.name << ", " << name (path) << ", " << name (together);
    return output.hash.value;
}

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
} // namespace

// Guards the wet bits of 20 s at the benchmark's settings; hash taken from the code, only its diffuser checked independently (bit for bit against the plain model in DiffuserTest).
// Every vector path gives the same bits, one sample at a time and with samples run together.
TEST (EngineGoldenOutput, BenchmarkEngineSettingsKeepEveryBit)
{
    Render r { "benchmark engine settings", sylvane::test::benchmarkEngineSettings() };
    r.blocks = 48000 * 20 / 512;
    r.randomSeed = 2026;
    r.leftNoise = 3;
    r.rightNoise = 4;

    for (const auto path : vectorPaths())
        for (const auto together : allWays)
            EXPECT_EQ (hex (render (r, path, together)), hex (0x6b072ec906383da8ull)) << name (path) << ", " << name (together);
}

// Settings the long render does not reach: stage delays at their floor, where a
// stage reads what it wrote one or two samples before; odd and changing stage
// counts; clears and a reset while sound runs.
// Guards the wet bits at the edges; hashes taken from the code, with the silence after each clear and reset checked here against the predelay worked out from the settings.
TEST (EngineGoldenOutput, EdgeSettingsKeepEveryBit)
{
    struct Case
    {
        Render render;
        uint64_t expected;
    };

    const auto withEvents = [] (const char* name, EngineSettings settings, int stagesBlock, int newStages, int clearBlock, int resetBlock)
    {
        Render r { name, settings };
        r.stagesBlock = stagesBlock;
        r.newStages = newStages;
        r.clearBlock = clearBlock;
        r.resetBlock = resetBlock;
        return r;
    };

    const Case cases[] {
        { withEvents ("tiny sizes", tinySizes(), -1, 0, 60, 150), 0x9e906f03eb657cc1ull },
        { withEvents ("odd stage counts", oddStages(), 80, 13, 120, 200), 0x9a11be4076381455ull },
        { withEvents ("stages falling to 3", sylvane::test::benchmarkEngineSettings(), 40, 3, -1, -1), 0x350ce8f00a848eb1ull },
        // The loop's output is the pair it has just stored: never run together.
        { withEvents ("no loop delay", noLoopDelay(), -1, 0, -1, -1), 0x05317090b618abb7ull },
    };

    for (const auto path : vectorPaths())
        for (const auto together : allWays)
            for (const auto& c : cases)
                EXPECT_EQ (hex (render (c.render, path, together)), hex (c.expected)) << c.render.name << ", " << name (path) << ", " << name (together);
}

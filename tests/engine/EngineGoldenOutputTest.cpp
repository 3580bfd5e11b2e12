// The engine alone at its benchmark's settings: a long render whose every bit
// must stay what it was when the hash was taken.

#include "processor/ReverbEngine.h"
#include "support/BenchmarkEngineSettings.h"
#include "support/PinkNoise.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

namespace
{
std::string hex (uint64_t v)
{
    std::ostringstream s;
    s << "0x" << std::hex << std::setw (16) << std::setfill ('0') << v;
    return s.str();
}
} // namespace

TEST (EngineGoldenOutput, BenchmarkSettingsKeepEveryBit)
{
    juce::Random::getSystemRandom() = juce::Random (2026);

    std::atomic<float> tempo { 120.0f };
    ReverbEngine engine (tempo);
    const auto s = sylvane::test::benchmarkEngineSettings();
    engine.prepare (48000.0, s);

    sylvane::test::PinkNoise noise[2] { sylvane::test::PinkNoise (3), sylvane::test::PinkNoise (4) };
    sylvane::test::BitHash hash;

    for (int i = 0; i < 48000 * 20; ++i)
    {
        if (i % 512 == 0)
        {
            engine.updateBlock (s);
            engine.continueClearing (512);
        }

        float l, r;
        engine.processSample (noise[0].next(), noise[1].next(), 1.0f, l, r);
        hash.add (l);
        hash.add (r);
    }

    EXPECT_EQ (hex (hash.value), hex (0x0ff044af8a1a9f34ull));
}

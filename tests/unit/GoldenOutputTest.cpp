// Long renders whose every output bit, and every published meter value, must
// stay what they were when these hashes were taken: the processor's speed work
// may reorder, vectorise and skip, but never change a result.

#include "support/BenchmarkEngineSettings.h"
#include "support/PinkNoise.h"
#include "support/PresetTestSupport.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iomanip>
#include <sstream>

namespace
{
using sylvane::test::BitHash;
using sylvane::test::PinkNoise;
using sylvane::test::ProcessorHarness;

struct Render
{
    const char* name;
    double sampleRate;
    int blockSize;
    double seconds;
    // Called before each block with the block's index (parameter changes).
    std::function<void (VerbAudioProcessor&, int)> beforeBlock;
    uint64_t expected;
};

std::string hex (uint64_t v)
{
    std::ostringstream s;
    s << "0x" << std::hex << std::setw (16) << std::setfill ('0') << v;
    return s.str();
}

/** Pink noise in both channels (independent), the output and both meters hashed after each block. */
uint64_t render (const Render& r)
{
    // The modulators' start phases come from the engine's generator, seeded before the preparation.
    ProcessorHarness h (r.sampleRate, r.blockSize, 2026);

    PinkNoise noise[2] { PinkNoise (1), PinkNoise (2) };
    BitHash hash;
    const auto blocks = static_cast<int> (r.seconds * r.sampleRate) / r.blockSize;
    juce::AudioBuffer<float> input (2, r.blockSize);

    // The largest amplitude that went in and came out per channel, found from the audio itself: what the
    // meters' maxima, which are hashed with it, must hold at the end.
    float largestIn[2] {}, largestOut[2] {};

    for (int b = 0; b < blocks; ++b)
    {
        if (r.beforeBlock != nullptr)
            r.beforeBlock (h.processor, b);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < r.blockSize; ++i)
                input.setSample (c, i, noise[c].next());

        auto& out = h.run ([&input] (int c, int i) { return input.getSample (c, i % input.getNumSamples()); });

        for (int c = 0; c < 2; ++c)
        {
            hash.add (out.getReadPointer (c), out.getNumSamples());
            largestIn[c] = std::max (largestIn[c], input.getMagnitude (c, 0, r.blockSize));
            largestOut[c] = std::max (largestOut[c], out.getMagnitude (c, 0, out.getNumSamples()));
        }

        for (auto* source : { &h.processor.inputLevelSource, &h.processor.outputLevelSource })
            for (int c = 0; c < source->getNumChannels(); ++c)
            {
                const auto& ch = source->getChannel (c);
                hash.add (ch.peak.load());
                hash.add (ch.level.load());
                hash.add (ch.maximum.load());
                hash.add (static_cast<float> (ch.holdCountdown.load()));
            }
    }

    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ (h.processor.inputLevelSource.getChannel (c).maximum.load(), largestIn[c]) << r.name << ", channel " << c;
        EXPECT_EQ (h.processor.outputLevelSource.getChannel (c).maximum.load(), largestOut[c]) << r.name << ", channel " << c;
    }

    return hash.value;
}

void setBenchmarkEngineSettings (VerbAudioProcessor& p, int block)
{
    if (block == 0)
        for (const auto& [identifier, value] : sylvane::test::benchmarkParameterValues())
            sylvane::test::setPlainValue (p, identifier, value);
}

/** Moves most parameters at fixed blocks, so that every smoothing, slewing and
    crossfading path runs: stage count up and down, freeze on and off, crossed
    and inverted feedback, synced delays, size glides. */
void automate (VerbAudioProcessor& p, int block)
{
    struct Change { int block; const char* identifier; float value; };
    static const Change changes[] {
        { 20, "modDepth", 2.5f }, { 20, "modRate", 4.0f }, { 20, "distance", 1.5f }, { 20, "dly", 0.2f },
        { 60, "stages", 8 }, { 60, "shape", 0.95f }, { 60, "hiCut", 6000 }, { 60, "inWidth", 0.3f },
        { 110, "stages", 20 }, { 110, "shape", 0.3f }, { 110, "freeze", 1 }, { 110, "hiFreq", 1500 },
        { 160, "freeze", 0 }, { 160, "mix", 1.0f }, { 160, "outGain", 0.5f }, { 160, "midGain", 0.5f },
        { 200, "fbPol", 1 }, { 200, "xFb", 0 }, { 200, "sizeLink", 0 }, { 200, "spread", 2.0f }, { 200, "loCut", 200 },
        { 240, "inf", 1 }, { 240, "loFreq", 5000 }, { 240, "stereo", 2.5f }, { 240, "inertia", 0.0f },
        { 280, "inf", 0 }, { 280, "dlySync", 1 }, { 280, "dlyLink", 1 }, { 280, "predly", 0.6f }, { 280, "shape", 0.0f },
        { 330, "dlySync", 0 }, { 330, "stages", 1 }, { 330, "loGain", 0.2f }, { 330, "mix", 0.0f }, { 330, "fb", 1.0f },
    };

    for (const auto& change : changes)
        if (change.block == block)
            sylvane::test::setPlainValue (p, change.identifier, change.value);
}
} // namespace

// Guards the processor's output and meter bits; hashes taken from the code, with the meters' maxima checked against the audio itself, but the audio only through the engine's checks.
TEST (GoldenOutput, LongRendersKeepEveryBit)
{
    const Render renders[] {
        { "default preset, 48 kHz, 512", 48000.0, 512, 30.0, nullptr, 0xd12dbefd5672cb64ull },
        { "benchmark engine settings, 48 kHz, 512", 48000.0, 512, 30.0, setBenchmarkEngineSettings, 0xddeaf93bb11b012bull },
        { "default preset, 44.1 kHz, 64", 44100.0, 64, 10.0, nullptr, 0xeb6555284e770884ull },
        { "automation, 48 kHz, 512", 48000.0, 512, 4.0, automate, 0x018470fe64b4c86dull },
        { "automation, 96 kHz, 128", 96000.0, 128, 2.0, automate, 0x6fab1e160d07a66eull },
    };

    for (const auto& r : renders)
        EXPECT_EQ (hex (render (r)), hex (r.expected)) << r.name;
}

// What a reset of the reverb starts from, and when the idle rule clears it.

#include "support/PresetTestSupport.h"
#include "support/DiffuserProbe.h"
#include "support/ProcessorHarness.h"
#include "support/ProcessorProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using sylvane::test::ManualClock;
using sylvane::test::plainValue;
using sylvane::test::ProcessorHarness;

namespace
{
/** Loads a factory preset through the preset manager, as the preset browser does. */
bool loadFactoryPreset (VerbAudioProcessor& processor, const juce::String& name)
{
    auto presets = processor.presetManager.getPresets (tovik::Preset::Source::factory);
    auto found = std::find_if (presets.begin(), presets.end(), [&] (const auto& p) { return p.name == name; });
    return found != presets.end() && processor.presetManager.loadPreset (*found);
}

int programIndex (VerbAudioProcessor& processor, const juce::String& name)
{
    for (int i = 0; i < processor.getNumPrograms(); ++i)
        if (processor.getProgramName (i) == name)
            return i;

    return -1;
}

/** The state a processor saves once it has loaded this factory preset. */
juce::MemoryBlock stateWithPreset (const juce::String& name)
{
    VerbAudioProcessor other;
    EXPECT_TRUE (loadFactoryPreset (other, name)) << name;
    juce::MemoryBlock block;
    other.getStateInformation (block);
    return block;
}

/** The engine, at the end of the first block after a reset, runs at the
    parameters' size, shape and stage count: nothing glides from before. */
void expectRunsAtTheParametersFromTheFirstBlock (ProcessorHarness& h, const juce::String& kind)
{
    auto& p = h.processor;
    const auto distance = plainValue (p, "distance");
    const auto spread = plainValue (p, "sizeLink") >= 0.5f ? distance : plainValue (p, "spread");
    const auto stages = static_cast<int> (plainValue (p, "stages"));
    const auto shape = plainValue (p, "shape");
    ASSERT_GT (plainValue (p, "inertia"), 0.0f) << kind << ": a glide would show";

    h.runSilence();

    const auto& d = EngineProbe::diffuser (ProcessorProbe::engine (p));
    EXPECT_EQ (DiffuserProbe::getSmoothedDistance (d), distance) << kind;
    EXPECT_EQ (DiffuserProbe::getSmoothedSpread (d), spread) << kind;
    EXPECT_EQ (DiffuserProbe::getSmoothedStereo (d), plainValue (p, "stereo")) << kind;

    for (int k = 0; k < Diffuser::numStages; ++k)
        EXPECT_EQ (DiffuserProbe::getCoefficient (d, k), k < stages ? shape : 1.0f) << kind << ", stage " << k;

    EXPECT_EQ (DiffuserProbe::getActiveStages (d), std::max (stages, 1)) << kind;
}
} // namespace

// "Glacial Build" (distance 2.4, inertia 5 s, shape 0.92) after the default preset
// (distance 0.5, shape 0.86), and "Time Oddity" (9 stages, shape 0.46) after it.
TEST (ProcessorReset, EveryKindOfResetStartsAtTheSettingsInForce)
{
    struct Kind
    {
        const char* name;
        std::function<void (ProcessorHarness&, const juce::String&)> reset;
    };

    const Kind kinds[] {
        { "preparation", [] (ProcessorHarness& h, const juce::String& preset)
          {
              // The values arrive without a reset request; the preparation alone must take them.
              const auto state = stateWithPreset (preset);
              h.processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
              h.processor.dspResetPending = false;
              h.processor.prepareToPlay (h.sampleRate, h.blockSize);
          } },
        { "preset load", [] (ProcessorHarness& h, const juce::String& preset)
          { ASSERT_TRUE (loadFactoryPreset (h.processor, preset)) << preset; } },
        { "program change", [] (ProcessorHarness& h, const juce::String& preset)
          {
              h.processor.setCurrentProgram (programIndex (h.processor, preset));
              ASSERT_EQ (h.processor.presetManager.getCurrentPreset().name, preset);
          } },
        { "state restore", [] (ProcessorHarness& h, const juce::String& preset)
          {
              const auto state = stateWithPreset (preset);
              h.processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
          } },
    };

    for (const auto& kind : kinds)
    {
        ProcessorHarness h;

        // The engine has run at the default preset's settings.
        for (int b = 0; b < 4; ++b)
            h.runSilence();

        for (const auto* preset : { "Glacial Build", "Time Oddity" })
        {
            kind.reset (h, preset);
            expectRunsAtTheParametersFromTheFirstBlock (h, juce::String (kind.name) + " of " + preset);

            // The next preset comes after the engine has run at this one.
            for (int b = 0; b < 4; ++b)
                h.runSilence();
        }
    }
}

namespace
{
/** A ringing loop, run by the host in blocks of blockSize at rate with the
    callbacks gapMs apart (the manual clock moves only by the gaps). */
struct LongBlockTail
{
    LongBlockTail (double rate, int blockSize) : h (rate, blockSize)
    {
        for (auto [id, value] : { std::pair { "fb", 0.98f }, std::pair { "mix", 1.0f }, std::pair { "modDepth", 0.0f },
                                  std::pair { "predly", 0.0f }, std::pair { "dly", 0.01f }, std::pair { "distance", 0.05f },
                                  std::pair { "spread", 0.05f }, std::pair { "inertia", 0.0f }, std::pair { "loGain", 1.0f },
                                  std::pair { "midGain", 1.0f }, std::pair { "hiGain", 1.0f } })
            sylvane::test::setPlainValue (h.processor, id, value);

        h.processor.prepareToPlay (rate, blockSize);
    }

    /** One block of numSamples (the prepared size for -1) starting gapMs after
        the previous one's start; returns its RMS. */
    float block (double gapMs, bool noise = false, int numSamples = -1)
    {
        const auto n = numSamples < 0 ? h.blockSize : numSamples;

        // run() moves the clock on by the block's duration before the block: the
        // test alone decides the gaps (in the clock's wrapping arithmetic).
        ManualClock::now += static_cast<juce::uint32> (gapMs) - static_cast<juce::uint32> (1000.0 * n / h.sampleRate);
        auto& out = h.run ([this, noise] (int, int) { return noise ? random.nextFloat() - 0.5f : 0.0f; }, n);
        return out.getRMSLevel (0, 0, n);
    }

    double blockMs() const { return 1000.0 * h.blockSize / h.sampleRate; }

    ProcessorHarness h;
    juce::Random random { 5 };
};
} // namespace

// A host whose blocks are long calls back as far apart as a block lasts: the
// tail must ring on. A real pause, longer than two such blocks, still clears.
TEST (ProcessorFrame, LongHostBlocksKeepTheTailARealPauseStillClears)
{
    struct Case { double rate; int blockSize; };

    for (const auto c : { Case { 44100.0, 8192 }, Case { 48000.0, 8192 }, Case { 44100.0, 16384 }, Case { 48000.0, 16384 } })
    {
        const auto name = juce::String (c.blockSize) + " samples at " + juce::String (c.rate);
        LongBlockTail t (c.rate, c.blockSize);

        // Each callback starts a block's duration (rounded up) after the last, as a live host's do.
        const auto gap = std::ceil (t.blockMs());
        t.block (gap, true);
        auto previous = t.block (gap);
        ASSERT_GT (previous, 1.0e-3f) << name;

        // A callback a little late (a host's jitter) keeps it too.
        for (const auto late : { 1.0, 1.0, 1.0, 1.5 })
        {
            const auto next = t.block (late * gap);
            EXPECT_GT (next, previous * 0.3f) << name << ", a gap of " << late * gap << " ms";
            previous = next;
        }

        // A pause of more than twice the block's duration is a pause.
        EXPECT_LT (t.block (2.0 * gap + 1.0), previous * 1.0e-2f) << name;
    }
}

// Blocks shorter than 80 ms keep the 160 ms rule, whatever their length; the
// threshold follows the block before the gap, not the longest one seen.
TEST (ProcessorFrame, ShortBlocksKeepTheOneHundredSixtyMillisecondRule)
{
    struct Case { int blockSize; juce::uint32 gap; bool clears; };

    for (const auto c : { Case { 512, 160, false }, Case { 512, 161, true }, Case { 3839, 160, false }, Case { 3839, 161, true } })
    {
        LongBlockTail t (48000.0, c.blockSize);
        t.block (10, true);
        const auto ringing = t.block (10);
        ASSERT_GT (ringing, 1.0e-3f);

        const auto after = t.block (c.gap);

        if (c.clears)
            EXPECT_LT (after, ringing * 1.0e-2f) << c.blockSize << ", " << c.gap;
        else
            EXPECT_GT (after, ringing * 0.3f) << c.blockSize << ", " << c.gap;
    }

    // Long blocks, then a short one: the next gap is judged by the short block.
    LongBlockTail t (48000.0, 16384);
    t.block (342, true);
    const auto ringing = t.block (342, false, 256);
    ASSERT_GT (ringing, 1.0e-3f);
    EXPECT_LT (t.block (161, false, 256), ringing * 1.0e-2f);
}

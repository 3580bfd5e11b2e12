#include "support/PresetTestSupport.h"
#include "support/BusLayouts.h"
#include "support/ProcessorHarness.h"
#include "processor/engine/MeterLanes.h"
#include "support/ProcessorProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

using sylvane::test::layout;
using sylvane::test::ManualClock;
using sylvane::test::ProcessorHarness;
using sylvane::test::ScriptedPlayHead;

namespace
{

constexpr int rampSamples = 2400; // 50 ms at 48 kHz

/** Mix at 0: the frame's own dry path alone, free of the reverb's random modulator phases. */
void useDryPathOnly (ProcessorHarness& h, float outGain = 1.0f)
{
    sylvane::test::setPlainValue (h.processor, "mix", 0.0f);
    sylvane::test::setPlainValue (h.processor, "outGain", outGain);
    h.processor.prepareToPlay (h.sampleRate, h.blockSize);
}
} // namespace

TEST (ProcessorIdentity, AcceptsStereoOutputWithStereoOrMonoInputOnly)
{
    VerbAudioProcessor processor;
    using Set = juce::AudioChannelSet;

    struct Case { Set input, output; bool accepted; };
    const Case cases[] {
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), false },
        { Set::mono(), Set::mono(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::stereo(), Set::disabled(), false },
        { Set::create5point1(), Set::stereo(), false },
        { Set::stereo(), Set::quadraphonic(), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout (c.input, c.output)), c.accepted)
            << c.input.getDescription() << " -> " << c.output.getDescription();
}

TEST (ProcessorIdentity, TailIsInfiniteAndNoMidi)
{
    VerbAudioProcessor processor;
    EXPECT_TRUE (std::isinf (processor.getTailLengthSeconds()));
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getName(), "Sylvane");
}

TEST (ProcessorFrame, TempoFollowsPlayHeadKeepsLastAndDefaultsWithout)
{
    ProcessorHarness h;
    ScriptedPlayHead head;
    h.processor.setPlayHead (&head);

    head.position.setBpm (93.5);
    h.runSilence();
    EXPECT_FLOAT_EQ (h.processor.hostTempo.load(), 93.5f);

    head.position.setBpm ({});
    h.runSilence();
    EXPECT_FLOAT_EQ (h.processor.hostTempo.load(), 93.5f) << "a position without tempo keeps the last one";

    for (auto nonsense : { -80.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        head.position.setBpm (nonsense);
        h.runSilence();
        EXPECT_FLOAT_EQ (h.processor.hostTempo.load(), 93.5f) << "a tempo that is no tempo keeps the last one";
    }

    // A stopped tempo is a tempo: the synced delays run to their range end ("Max 2 s").
    head.position.setBpm (0.0);
    h.runSilence();
    EXPECT_EQ (h.processor.hostTempo.load(), 0.0f);
    sylvane::test::setPlainValue (h.processor, "dlySync", 1.0f);
    auto* dly = h.processor.parameterManager.valueTreeState.getParameter ("dly");
    EXPECT_EQ (dly->getText (0.5f, 0), "Max 2 s");
    h.runSilence();
    EXPECT_EQ (EngineProbe::seconds (EngineProbe::loopDelay (ProcessorProbe::engine (h.processor))), 2.0f);
    sylvane::test::setPlainValue (h.processor, "dlySync", 0.0f);
    head.position.setBpm (93.5);
    h.runSilence();

    head.hasPosition = false;
    h.runSilence();
    EXPECT_FLOAT_EQ (h.processor.hostTempo.load(), 120.0f);

    head.hasPosition = true;
    head.position.setBpm (140.0);
    h.runSilence();
    h.processor.setPlayHead (nullptr);
    h.runSilence();
    EXPECT_FLOAT_EQ (h.processor.hostTempo.load(), 120.0f) << "no play head at all means 120 bpm";
}

TEST (ProcessorFrame, MonoInputReachesBothSides)
{
    ProcessorHarness h;
    h.processor.enableAllBuses();
    ASSERT_TRUE (h.processor.setBusesLayout (layout (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo())));
    useDryPathOnly (h);

    for (int b = 0; b < 10; ++b)
    {
        // The host hands a two-channel buffer: input channel 0, the second only for output.
        h.run ([] (int c, int i) { return c == 0 ? 0.25f * std::sin (0.05f * static_cast<float> (i)) : 0.0f; });
    }

    const auto& out = h.buffer;
    float left = 0, right = 0;
    for (int i = 0; i < out.getNumSamples(); ++i)
    {
        left = std::max (left, std::abs (out.getSample (0, i)));
        right = std::max (right, std::abs (out.getSample (1, i)));
    }

    EXPECT_GT (left, 0.2f);
    EXPECT_FLOAT_EQ (left, right);

    for (int i = 0; i < out.getNumSamples(); ++i)
        ASSERT_FLOAT_EQ (out.getSample (0, i), out.getSample (1, i)) << i;

    EXPECT_GT (h.processor.inputLevelSource.getChannel (1).maximum.load(), 0.2f)
        << "the input meter sees the copied channel too";
}

TEST (ProcessorFrame, NoInputChannelsSilencesAndLeavesResetPending)
{
    // The bus rule never admits this layout; a host that forces it anyway must get silence.
    struct InputlessProcessor : VerbAudioProcessor
    {
        bool isBusesLayoutSupported (const BusesLayout& l) const override
        {
            return l.getMainInputChannelSet().isDisabled() || VerbAudioProcessor::isBusesLayoutSupported (l);
        }
    };

    InputlessProcessor processor;
    ProcessorProbe::setMillisecondClock (processor, &ManualClock::read);
    ASSERT_TRUE (processor.setBusesLayout (layout (juce::AudioChannelSet::disabled(), juce::AudioChannelSet::stereo())));
    processor.prepareToPlay (48000.0, 512);
    ASSERT_EQ (processor.getTotalNumInputChannels(), 0);

    processor.dspResetPending = true;
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int i = 0; i < 512; ++i)
        buffer.setSample (0, i, 0.5f);

    processor.processBlock (buffer, midi);

    EXPECT_EQ (buffer.getMagnitude (0, 512), 0.0f);
    EXPECT_TRUE (processor.dspResetPending.load());
    EXPECT_EQ (processor.inputLevelSource.lastUpdateTime.load(), 0) << "the meters are left alone";
}

TEST (ProcessorFrame, PendingResetIsTakenByTheNextBlock)
{
    ProcessorHarness h;
    h.processor.dspResetPending = true;
    h.runSilence();
    EXPECT_FALSE (h.processor.dspResetPending.load());
}

TEST (ProcessorFrame, ConstantInputFadesWithTheOneHertzBlocker)
{
    ProcessorHarness h;
    useDryPathOnly (h);
    const auto dc = [] (int, int) { return 0.25f; };

    // Past the input-gain ramp, the output decays as exp(-2 pi t).
    while (h.samplesDone < rampSamples)
        h.run (dc);

    const auto start = h.buffer.getSample (0, h.blockSize - 1);
    const auto samplesPerTenth = 4800;
    for (int done = 0; done < samplesPerTenth; done += h.blockSize)
        h.run (dc, std::min (h.blockSize, samplesPerTenth - done));

    const auto after = h.buffer.getSample (0, h.buffer.getNumSamples() - 1);
    EXPECT_GT (start, 0.15f);
    EXPECT_NEAR (after / start, std::exp (-2.0 * juce::MathConstants<double>::pi * 0.1), 0.01);

    for (int b = 0; b < 100 * 48000 / 512 / 10; ++b)
        h.run (dc);

    EXPECT_LT (std::abs (h.buffer.getSample (1, h.blockSize - 1)), 1.0e-3f);
}

TEST (ProcessorFrame, OutputIsClippedAtPlusSixDecibels)
{
    ProcessorHarness h;
    useDryPathOnly (h, 3.981071f);

    // Alternating input at +12 dB output gain: far above +6 dB.
    for (int b = 0; b < 10; ++b)
        h.run ([] (int, int i) { return (i & 1) != 0 ? 1.5f : -1.5f; });

    // Per channel: the two-argument overload is (startSample, numSamples) over all channels.
    EXPECT_FLOAT_EQ (h.buffer.getMagnitude (0, 0, h.blockSize), 1.9952623f);
    EXPECT_FLOAT_EQ (h.buffer.getMagnitude (1, 0, h.blockSize), 1.9952623f);
}

TEST (ProcessorFrame, BlockLongerThanPreparedIsProcessedInPieces)
{
    ProcessorHarness shortBlocks (48000.0, 64);
    ProcessorHarness longBlocks (48000.0, 64);

    // Without modulation the two instances' random modulator phases do not matter,
    // and the wet path takes part in the comparison.
    for (auto* h : { &shortBlocks, &longBlocks })
    {
        sylvane::test::setPlainValue (h->processor, "modDepth", 0.0f);
        sylvane::test::setPlainValue (h->processor, "predly", 0.0f);
        sylvane::test::setPlainValue (h->processor, "mix", 1.0f);
        h->processor.prepareToPlay (h->sampleRate, h->blockSize);
    }

    const auto signal = [] (int c, int i) { return 0.3f * std::sin (0.01f * static_cast<float> (i) + static_cast<float> (c)); };

    // The host promised 64 samples but delivers 5000: same result as 64-sample blocks.
    longBlocks.run (signal, 5000);

    juce::AudioBuffer<float> expected (2, 5000);
    for (int start = 0; start < 5000; start += 64)
    {
        const auto n = std::min (64, 5000 - start);
        shortBlocks.run (signal, n);
        for (int c = 0; c < 2; ++c)
            expected.copyFrom (c, start, shortBlocks.buffer, c, 0, n);
    }

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 5000; ++i)
            ASSERT_FLOAT_EQ (longBlocks.buffer.getSample (c, i), expected.getSample (c, i)) << c << ":" << i;

    // Wet only: the reverb has answered within the block, so its path was compared.
    EXPECT_GT (longBlocks.buffer.getMagnitude (0, 4000, 1000), 0.01f);
}

TEST (ProcessorFrame, UnpreparedProcessorOutputsSilence)
{
    VerbAudioProcessor processor;
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    buffer.setSample (0, 3, 1.0f);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);
}

TEST (LevelSourceTest, PeakHoldsThenDecaysAndResetClearsOnlyMaxima)
{
    // The meters' arithmetic as processBlock runs it: input lanes 0 and 1, output lanes 2 and 3.
    tovik::LevelSource input, output;
    EXPECT_EQ (input.getNumChannels(), 0);

    const double rate = 1000.0;
    input.prepare (rate);
    output.prepare (rate);
    ASSERT_EQ (input.getNumChannels(), 2);
    EXPECT_EQ (input.holdLength.load(), 800);

    input.beginBlock();
    output.beginBlock();
    MeterLanes meters (input, output);
    meters.push (lanes::pair (1.0f, 0.0f), lanes::pair (-0.25f, 0.0f));
    for (int i = 0; i < 800; ++i)
        meters.push (lanes::zero(), lanes::zero());

    meters.publish (input, output);
    EXPECT_FLOAT_EQ (input.getChannel (0).peak.load(), 1.0f) << "held for 0.8 s";
    EXPECT_FLOAT_EQ (output.getChannel (0).peak.load(), 0.25f) << "held for 0.8 s";

    meters.push (lanes::pair (0.0f, -0.5f), lanes::zero());
    meters.publish (input, output);
    EXPECT_FLOAT_EQ (input.getChannel (0).peak.load(), input.releaseCoefficient.load());
    EXPECT_FLOAT_EQ (output.getChannel (0).peak.load(), 0.25f * output.releaseCoefficient.load());
    EXPECT_FLOAT_EQ (input.getChannel (1).level.load(), 0.5f) << "the level jumps up at once";
    EXPECT_FLOAT_EQ (input.getChannel (1).peak.load(), 0.5f);
    EXPECT_EQ (output.getChannel (1).maximum.load(), 0.0f) << "each lane feeds its own channel";

    input.resetRequested = true;
    input.beginBlock();
    EXPECT_EQ (input.getChannel (0).maximum.load(), 0.0f);
    EXPECT_EQ (input.getChannel (1).maximum.load(), 0.0f);
    EXPECT_FLOAT_EQ (output.getChannel (0).maximum.load(), 0.25f) << "the other source's request is its own";
    EXPECT_GT (input.getChannel (0).peak.load(), 0.0f);
    EXPECT_GT (input.getChannel (1).level.load(), 0.0f);
    EXPECT_FALSE (input.resetRequested.load());
    EXPECT_GT (input.lastUpdateTime.load(), 0);
}

TEST (ProcessorMeters, InputMeterSeesTheDryInputOutputMeterTheFinalOutput)
{
    // Dry path only, output 6 dB down: the two meters must tell input from output.
    ProcessorHarness h;
    sylvane::test::setPlainValue (h.processor, "mix", 0.0f);
    sylvane::test::setPlainValue (h.processor, "outGain", 0.5f);
    h.processor.prepareToPlay (h.sampleRate, h.blockSize);

    h.run ([] (int c, int i) { return i == 0 ? (c == 0 ? 0.5f : -0.25f) : 0.0f; });

    const auto& in = h.processor.inputLevelSource;
    const auto& out = h.processor.outputLevelSource;
    EXPECT_FLOAT_EQ (in.getChannel (0).maximum.load(), 0.5f);
    EXPECT_FLOAT_EQ (in.getChannel (1).maximum.load(), 0.25f);
    EXPECT_FLOAT_EQ (out.getChannel (0).maximum.load(), 0.25f);
    EXPECT_FLOAT_EQ (out.getChannel (1).maximum.load(), 0.125f);
    EXPECT_FLOAT_EQ (in.getChannel (0).peak.load(), 0.5f);
    EXPECT_FLOAT_EQ (out.getChannel (1).peak.load(), 0.125f);
}

TEST (ProcessorMeters, PeakHoldExpiresAfterPointEightSecondsInProcessBlock)
{
    ProcessorHarness h;
    sylvane::test::setPlainValue (h.processor, "mix", 0.0f);
    h.processor.prepareToPlay (h.sampleRate, h.blockSize);
    const auto hold = h.processor.inputLevelSource.holdLength.load();
    ASSERT_EQ (hold, 38400);

    // One sample at 0.5, then silence: held for hold further samples, then falling.
    h.run ([] (int, int i) { return i == 0 ? 0.5f : 0.0f; });
    while (h.samplesDone < 1 + hold)
        h.runSilence (std::min (h.blockSize, 1 + hold - h.samplesDone));

    EXPECT_FLOAT_EQ (h.processor.inputLevelSource.getChannel (0).peak.load(), 0.5f);
    EXPECT_FLOAT_EQ (h.processor.outputLevelSource.getChannel (0).peak.load(), 0.5f);

    h.runSilence (1);
    const auto release = h.processor.inputLevelSource.releaseCoefficient.load();
    EXPECT_FLOAT_EQ (h.processor.inputLevelSource.getChannel (0).peak.load(), 0.5f * release);
    EXPECT_FLOAT_EQ (h.processor.outputLevelSource.getChannel (0).peak.load(), 0.5f * release);
}

namespace
{
/** Output of a processor with the given mix for a quiet sine, after the ramps. */
std::vector<float> outputWithMix (float mix, bool freeze)
{
    ProcessorHarness h;
    sylvane::test::setPlainValue (h.processor, "modDepth", 0.0f); // the wet path must not depend on random phases
    sylvane::test::setPlainValue (h.processor, "mix", mix);
    sylvane::test::setPlainValue (h.processor, "freeze", freeze ? 1.0f : 0.0f);
    h.processor.prepareToPlay (h.sampleRate, h.blockSize);

    std::vector<float> out;
    for (int block = 0; block < 12; ++block)
    {
        h.run ([] (int c, int i) { return 0.2f * std::sin (0.031f * static_cast<float> (i) + 0.5f * static_cast<float> (c)); });
        for (int i = 0; i < h.blockSize; ++i)
            out.push_back (h.buffer.getSample (0, i));
    }
    return out;
}

/** The dry signal through the 1 Hz DC blocker at 48 kHz, as the output stage computes it. */
std::vector<float> blockedDry (size_t n)
{
    const auto a = std::exp (-6.2831855f / 48000.0f);
    float s = 0.0f;
    std::vector<float> out;
    for (size_t i = 0; i < n; ++i)
    {
        const auto x = 0.2f * std::sin (0.031f * static_cast<float> (i));
        out.push_back (x - s);
        s = a * s + (1.0f - a) * x;
    }
    return out;
}
} // namespace

TEST (ProcessorOutputStage, MixZeroIsDryOnlyHalfIsBothAtUnityOneIsWetOnly)
{
    const auto dry = outputWithMix (0.0f, false);
    const auto half = outputWithMix (0.5f, false);
    const auto wet = outputWithMix (1.0f, false);
    const auto reference = blockedDry (dry.size());

    double wetEnergy = 0.0;
    for (size_t i = 0; i < dry.size(); ++i)
    {
        ASSERT_NEAR (dry[i], reference[i], 1.0e-6f) << i;
        ASSERT_NEAR (half[i], dry[i] + wet[i], 1.0e-5f) << i;
        wetEnergy += static_cast<double> (wet[i]) * static_cast<double> (wet[i]);
    }

    EXPECT_GT (wetEnergy, 0.05) << "the wet signal is there at mix 1";
}

TEST (ProcessorOutputStage, FrozenInputStillReachesTheOutputDry)
{
    // Frozen from the start: nothing enters the loop, yet the dry path is untouched.
    const auto frozen = outputWithMix (0.5f, true);
    const auto reference = blockedDry (frozen.size());

    for (size_t i = 0; i < frozen.size(); ++i)
        ASSERT_NEAR (frozen[i], reference[i], 1.0e-6f) << i;
}

namespace
{
/** A processor with a long, steady wet tail whose blocks the test times by hand. */
struct TailFixture
{
    TailFixture()
    {
        // A small, dense diffuser answers within a block; strong feedback keeps it ringing.
        for (auto [id, value] : { std::pair { "fb", 0.95f }, std::pair { "mix", 1.0f }, std::pair { "modDepth", 0.0f },
                                  std::pair { "predly", 0.0f }, std::pair { "dly", 0.01f }, std::pair { "distance", 0.05f },
                                  std::pair { "spread", 0.05f }, std::pair { "inertia", 0.0f } })
            sylvane::test::setPlainValue (h.processor, id, value);

        h.processor.setPlayHead (&head);
        head.position.setIsPlaying (true);
        h.processor.prepareToPlay (h.sampleRate, h.blockSize);

        // Half a second of noise, then the tail rings on its own.
        juce::Random random (7);
        for (int b = 0; b < 48; ++b)
            block (10, [&random] (int, int) { return random.nextFloat() - 0.5f; });
    }

    /** Runs one block starting gapMs after the previous one; returns its RMS. */
    float block (juce::uint32 gapMs, const std::function<float (int, int)>& fill = nullptr)
    {
        ManualClock::now += gapMs;
        const auto before = ManualClock::now;
        auto& out = h.run (fill);
        ManualClock::now = before; // run() moves the clock too; the test alone decides the gaps
        return out.getRMSLevel (0, 0, h.blockSize);
    }

    ScriptedPlayHead head;
    ProcessorHarness h;
};
} // namespace

TEST (ProcessorFrame, IdleGapClearsTheReverbAfter161MillisecondsNot160)
{
    struct Case { juce::uint32 gap; bool clears; };
    for (const auto c : { Case { 160, false }, Case { 161, true }, Case { 5000, true } })
    {
        TailFixture f;
        const auto ringing = f.block (10);
        const auto afterGap = f.block (c.gap);

        ASSERT_GT (ringing, 1.0e-3f);
        // What is left after a clear is the DC blocker's memory, which a clear leaves alone.
        if (c.clears)
            EXPECT_LT (afterGap, ringing * 1.0e-2f) << c.gap;
        else
            EXPECT_GT (afterGap, ringing * 0.3f) << c.gap;
    }
}

TEST (ProcessorFrame, OfflineNoGapClearsNorDoesTheSwitchBackToRealTime)
{
    TailFixture f;
    const auto ringing = f.block (10);

    // A bounce slower than real time: seconds between callbacks.
    f.h.processor.setNonRealtime (true);
    for (int b = 0; b < 3; ++b)
        EXPECT_GT (f.block (5000), ringing * 0.3f) << "offline block " << b;

    // The first real-time block follows the last, slow, offline one.
    f.h.processor.setNonRealtime (false);
    EXPECT_GT (f.block (5000), ringing * 0.3f) << "the switch back";
    EXPECT_GT (f.block (160), ringing * 0.3f);

    // From there on a pause in real time clears as before.
    EXPECT_LT (f.block (161), ringing * 1.0e-2f);
}

TEST (ProcessorFrame, TransportStartClearsOnceWhilePlayingOnDoesNot)
{
    TailFixture f;
    const auto ringing = f.block (10);
    EXPECT_GT (f.block (10), ringing * 0.3f) << "playing to playing keeps the tail";

    f.head.position.setIsPlaying (false);
    const auto stopped = f.block (10);
    EXPECT_GT (stopped, ringing * 0.3f) << "stopping keeps the tail";

    f.head.position.setIsPlaying (true);
    EXPECT_LT (f.block (10), ringing * 1.0e-2f) << "stopped to playing clears";

    // The cleared loop takes new sound again and keeps it.
    juce::Random random (3);
    for (int b = 0; b < 4; ++b)
        f.block (10, [&random] (int, int) { return random.nextFloat() - 0.5f; });
    const auto refilled = f.block (10);
    EXPECT_GT (refilled, ringing * 0.1f);
    EXPECT_GT (f.block (10), refilled * 0.3f);
}

TEST (ProcessorFrame, APresetLoadClearsTheReverbAtTheNextBlock)
{
    TailFixture f;
    const auto ringing = f.block (10);

    // The load itself sets the request; keep the tail-friendly settings it brings along out of the picture.
    f.h.processor.presetAboutToLoad (f.h.processor.presetManager.getCurrentPreset());
    EXPECT_LT (f.block (10), ringing * 1.0e-2f);
}

namespace
{
/** Output of a processor whose parameters move at fixed 512-sample block starts,
    driven by the host in blocks of the given sizes (in turn, each set summing to
    512). The modulators start from the same phases in every run. */
std::vector<float> outputWithBlockSizes (const std::vector<int>& sizes)
{
    ProcessorHarness h;

    struct Change { int block; const char* identifier; float value; };
    const Change changes[] {
        { 0, "stages", 24 }, { 0, "shape", 0.6f }, { 0, "modDepth", 1.0f }, { 0, "modRate", 1.5f },
        { 0, "fb", 0.9f }, { 0, "xFb", 1 }, { 0, "hiGain", 0.7f }, { 0, "loGain", 0.8f }, { 0, "inertia", 0.2f },
        { 0, "predly", 0.01f }, { 0, "dly", 0.02f }, { 0, "mix", 0.6f },
        { 6, "modDepth", 2.5f }, { 6, "modRate", 4.0f }, { 6, "distance", 1.5f }, { 6, "dly", 0.03f },
        { 12, "stages", 8 }, { 12, "shape", 0.9f }, { 12, "hiCut", 6000 }, { 12, "inWidth", -0.5f },
        { 20, "stages", 20 }, { 20, "shape", 0.3f }, { 20, "freeze", 1 }, { 20, "hiFreq", 1500 },
        { 26, "freeze", 0 }, { 26, "mix", 1.0f }, { 26, "outGain", 0.5f }, { 26, "midGain", 0.5f },
    };

    // The modulators' start phases are random; the two runs must share them.
    ProcessorProbe::seedModulatorPhases (h.processor, 99);
    h.processor.prepareToPlay (h.sampleRate, h.blockSize);

    std::vector<float> out;
    size_t sizeIndex = 0;

    for (int block = 0; block < 32; ++block)
    {
        for (const auto& change : changes)
            if (change.block == block)
                sylvane::test::setPlainValue (h.processor, change.identifier, change.value);

        for (int done = 0; done < h.blockSize;)
        {
            const auto n = sizes[sizeIndex++ % sizes.size()];
            auto& buffer = h.run ([] (int c, int i) {
                // Deterministic noise with bursts, the same in every run.
                auto x = static_cast<uint32_t> (i * 2 + c) * 2654435761u;
                x ^= x >> 15;
                const auto level = (i / 4000) % 2 == 0 ? 0.5f : 0.0f;
                return level * (static_cast<float> (x & 0xffff) / 32768.0f - 1.0f);
            }, n);

            for (int i = 0; i < n; ++i)
                for (int c = 0; c < 2; ++c)
                    out.push_back (buffer.getSample (c, i));

            done += n;
        }
    }

    return out;
}
} // namespace

TEST (ProcessorFrame, OutputDoesNotDependOnHowTheHostSplitsBlocks)
{
    // Per-block work (targets, and what may be skipped while nothing moves) must
    // leave no trace: smaller blocks at the same parameter changes give the same bits.
    const auto whole = outputWithBlockSizes ({ 512 });
    const auto split = outputWithBlockSizes ({ 64, 128, 1, 319 });

    ASSERT_EQ (whole.size(), split.size());
    size_t differing = 0;

    for (size_t i = 0; i < whole.size(); ++i)
        if (std::memcmp (&whole[i], &split[i], sizeof (float)) != 0)
            ++differing;

    EXPECT_EQ (differing, 0u);
}

TEST (ProcessorFrame, AnySampleRateAHostHandsOverGivesFiniteOutputAtTheGuardedRate)
{
    // Every part (engine, smoothers, DC blocker, meters) runs at the engine's guarded rate:
    // a rate that is no rate never reaches a float-to-int conversion.
    struct Case { double rate; double guarded; };
    const Case cases[] {
        { std::numeric_limits<double>::quiet_NaN(), 44100.0 }, { 0.0, 44100.0 }, { -48000.0, 44100.0 },
        { std::numeric_limits<double>::infinity(), 44100.0 }, { 1.0e12, 768000.0 }, { 100.0, 8000.0 },
        { 96000.0, 96000.0 },
    };

    for (const auto& c : cases)
    {
        VerbAudioProcessor processor;
        ProcessorProbe::setMillisecondClock (processor, &ManualClock::read);
        processor.prepareToPlay (c.rate, 256);

        EXPECT_EQ (processor.inputLevelSource.holdLength.load(), static_cast<int> (std::nearbyint (0.8 * c.guarded))) << c.rate;
        EXPECT_EQ (processor.outputLevelSource.sampleRate.load(), c.guarded) << c.rate;

        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        juce::Random random (4);
        float largest = 0.0f;

        for (int b = 0; b < 40; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, random.nextFloat() - 0.5f);

            ManualClock::now += 5;
            processor.processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                {
                    ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i))) << c.rate;
                    largest = std::max (largest, std::abs (buffer.getSample (ch, i)));
                }
        }

        EXPECT_GT (largest, 0.01f) << c.rate << ": the dry signal passes";
        EXPECT_TRUE (std::isfinite (processor.outputLevelSource.getChannel (0).level.load())) << c.rate;
    }
}

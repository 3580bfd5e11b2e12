#pragma once

#include "processor/VerbAudioProcessor.h"
#include "support/ProcessorProbe.h"

#include <functional>
#include <optional>

namespace sylvane::test
{

/** A clock for the processor's idle test that the test moves by hand. */
struct ManualClock
{
    static inline juce::uint32 now = 1000;
    static juce::uint32 read() { return now; }
};

/** A play head whose answers the test sets. */
class ScriptedPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};

        return position;
    }

    bool hasPosition = true;
    PositionInfo position;
};

/** Drives one processor the way a host does, block by block, with the manual
    clock advancing by the block's duration. */
struct ProcessorHarness
{
    /** modulatorSeed, when given, seeds the modulators' start phases before the preparation. */
    explicit ProcessorHarness (double rate = 48000.0, int block = 512, std::optional<juce::int64> modulatorSeed = {})
        : sampleRate (rate), blockSize (block)
    {
        ProcessorProbe::setMillisecondClock (processor, &ManualClock::read);

        if (modulatorSeed.has_value())
            ProcessorProbe::seedModulatorPhases (processor, *modulatorSeed);

        processor.prepareToPlay (sampleRate, blockSize);
    }

    /** Runs one block whose input is fill(channel, sampleIndexFromStart). */
    juce::AudioBuffer<float>& run (const std::function<float (int, int)>& fill, int numSamples = -1)
    {
        const auto n = numSamples < 0 ? blockSize : numSamples;
        buffer.setSize (2, n, false, false, true);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                buffer.setSample (c, i, fill != nullptr ? fill (c, samplesDone + i) : 0.0f);

        ManualClock::now += static_cast<juce::uint32> (1000.0 * n / sampleRate);
        processor.processBlock (buffer, midi);
        samplesDone += n;
        return buffer;
    }

    juce::AudioBuffer<float>& runSilence (int numSamples = -1) { return run (nullptr, numSamples); }

    double sampleRate;
    int blockSize;
    int samplesDone = 0;
    VerbAudioProcessor processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

} // namespace sylvane::test

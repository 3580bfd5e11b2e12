#include "processor/VerbAudioProcessor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// +6 dB: the hard ceiling of the output.
constexpr float outputCeiling = 1.9952623f;

// A gap between block starts longer than this means the host stopped feeding
// us; what is left in the loop is stale and must not burst out on resume.
constexpr juce::uint32 idleClearMilliseconds = 160;

constexpr double smoothingSeconds = 0.05;
} // namespace

VerbAudioProcessor::VerbAudioProcessor()
{
    const auto settings = readEngineSettings();

    mixSmoother.setCurrentAndTargetValue (settings.mix);
    outputGainSmoother.setCurrentAndTargetValue (settings.outGain);
    inputGainSmoother.setCurrentAndTargetValue (0.0f);
    engine.setInitialValues (settings);

    presetManager.addListener (this);
    installStateHooks();

    auto& set = parameterManager.parameterSet;

    for (auto* sync : { &predelaySync, &delaySync })
    {
        sync->tempoSource = &hostTempo;
        sync->syncSwitch = &set.dlySync;
    }

    set.predly.traits.sync.delaySync = &predelaySync;
    set.dly.traits.sync.delaySync = &delaySync;
}

VerbAudioProcessor::~VerbAudioProcessor()
{
    // The parameters outlive this object's members: leave them no dangling pointers.
    auto& set = parameterManager.parameterSet;
    set.predly.traits.sync.delaySync = nullptr;
    set.dly.traits.sync.delaySync = nullptr;

    presetManager.removeListener (this);
}

void VerbAudioProcessor::presetAboutToLoad (const tovik::Preset&) { dspResetPending.exchange (true); }

void VerbAudioProcessor::presetLoaded (const tovik::Preset&) { dspResetPending.exchange (true); }

EngineSettings VerbAudioProcessor::readEngineSettings() const noexcept
{
    // Plain lock-free loads of the live values; a value written meanwhile is seen at the next block.
    const auto& set = parameterManager.parameterSet;
    const auto plain = [] (const auto& parameter) { return parameter.getAudioParameter()->get(); };
    const auto position = [] (const auto& parameter) { return parameter.getAudioParameter()->getValue(); };

    EngineSettings settings;
    settings.inWidth = plain (set.inWidth);
    settings.hiCut = plain (set.hiCut);
    settings.loCut = plain (set.loCut);
    settings.stages = plain (set.stages);
    settings.shape = plain (set.shape);
    settings.distance = plain (set.distance);
    settings.spread = plain (set.spread);
    settings.sizeLink = plain (set.sizeLink);
    settings.stereo = plain (set.stereo);
    settings.inertia = plain (set.inertia);
    settings.fb = plain (set.fb);
    settings.fbPol = plain (set.fbPol);
    settings.xFb = plain (set.xFb);
    settings.inf = plain (set.inf);
    settings.freeze = plain (set.freeze);
    settings.predly = plain (set.predly);
    settings.predlyPosition = position (set.predly);
    settings.dly = plain (set.dly);
    settings.dlyPosition = position (set.dly);
    settings.dlySync = plain (set.dlySync);
    settings.dlyLink = plain (set.dlyLink);
    settings.modRate = plain (set.modRate);
    settings.modDepth = plain (set.modDepth);
    settings.loGain = plain (set.loGain);
    settings.midGain = plain (set.midGain);
    settings.hiGain = plain (set.hiGain);
    settings.loFreq = plain (set.loFreq);
    settings.hiFreq = plain (set.hiFreq);
    settings.mix = plain (set.mix);
    settings.outGain = plain (set.outGain);
    return settings;
}

void VerbAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const auto settings = readEngineSettings();
    const auto steps = static_cast<int> (std::floor (smoothingSeconds * sampleRate));

    workBuffer.prepare (maximumExpectedSamplesPerBlock);
    preparedBlockSize = maximumExpectedSamplesPerBlock;

    engine.prepare (sampleRate, settings);

    mixSmoother.reset (steps);
    mixSmoother.setCurrentAndTargetValue (settings.mix);

    outputGainSmoother.reset (steps);
    outputGainSmoother.setCurrentAndTargetValue (settings.outGain);

    // A one-pole low-pass at 1 Hz whose output is subtracted.
    dcCoefficient = std::exp (-6.2831855f / static_cast<float> (sampleRate));
    dcState[0] = dcState[1] = 0.0f;

    inputGainSmoother.reset (steps);
    inputGainSmoother.setCurrentAndTargetValue (inputGainSmoother.getTargetValue());

    inputLevelSource.prepare (sampleRate);
    outputLevelSource.prepare (sampleRate);
}

void VerbAudioProcessor::releaseResources()
{
    // Buffers stay until the next preparation: a host may process again without one.
}

double VerbAudioProcessor::getTailLengthSeconds() const
{
    return std::numeric_limits<double>::infinity();
}

juce::AudioProcessorEditor* VerbAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

bool VerbAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();

    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
        && (input == juce::AudioChannelSet::stereo() || input == juce::AudioChannelSet::mono());
}

void VerbAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto now = millisecondClock();

    if (now - lastBlockTime > idleClearMilliseconds)
        clearReverb();

    lastBlockTime = now;

    auto* head = getPlayHead();
    const auto position = head != nullptr ? head->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo>();

    if (! position.hasValue())
    {
        keptPosition.setBpm (120.0);
        keptPosition.setPpqPosition (0.0);
        hostTempo.exchange (120.0f);
    }
    else
    {
        if (! keptPosition.getIsPlaying() && position->getIsPlaying())
            clearReverb();

        keptPosition = *position;

        if (const auto bpm = keptPosition.getBpm())
            hostTempo.exchange (static_cast<float> (*bpm));
    }

    if (getTotalNumInputChannels() == 0)
    {
        buffer.clear();
        return;
    }

    // A host that never prepared us, or hands us no room, gets silence.
    if (preparedBlockSize <= 0 || workBuffer.getNumChannels() < WorkBuffer::numChannelsWhenPrepared)
    {
        buffer.clear();
        return;
    }

    // Hosts promise blocks no longer than the prepared maximum; one that breaks
    // the promise is served in pieces rather than overrunning the work buffer.
    const auto total = buffer.getNumSamples();

    for (int start = 0; start < total; start += preparedBlockSize)
        processChunk (buffer, start, std::min (preparedBlockSize, total - start));
}

void VerbAudioProcessor::processChunk (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) noexcept
{
    const auto numInputs = std::min (getTotalNumInputChannels(), buffer.getNumChannels());
    const auto numOutputs = std::min (getTotalNumOutputChannels(), buffer.getNumChannels());

    float* const work[2] { workBuffer.getChannel (0), workBuffer.getChannel (1) };

    for (int c = 0; c < std::min (numInputs, 2); ++c)
        std::copy_n (buffer.getReadPointer (c, startSample), numSamples, work[c]);

    if (numInputs == 1)
        std::copy_n (work[0], numSamples, work[1]);

    if (dspResetPending.load())
    {
        resetReverb();
        dspResetPending.exchange (false);
    }

    updateBlockInputs (readEngineSettings());

    inputLevelSource.beginBlock();
    outputLevelSource.beginBlock();

    tovik::LevelSource::Running inputLevels[2] { inputLevelSource.read (0), inputLevelSource.read (1) };
    tovik::LevelSource::Running outputLevels[2] { outputLevelSource.read (0), outputLevelSource.read (1) };

    for (int i = 0; i < numSamples; ++i)
    {
        const auto xL = work[0][i];
        const auto xR = work[1][i];

        inputLevelSource.push (inputLevels[0], std::abs (xL));
        inputLevelSource.push (inputLevels[1], std::abs (xR));

        const auto g = inputGainSmoother.getNextValue();

        float wL, wR;
        engine.processSample (xL, xR, g, wL, wR);

        const auto m = mixSmoother.getNextValue();
        const auto wetGain = 2.0f * std::min (m, 0.5f);
        const auto dryGain = 2.0f * std::min (1.0f - m, 0.5f);
        const auto outGain = outputGainSmoother.getNextValue();

        const float wet[2] { wL, wR };
        const float dry[2] { xL, xR };
        float out[2];

        for (int c = 0; c < 2; ++c)
        {
            const auto y = wetGain * wet[c] + dryGain * dry[c];
            const auto o = outGain * (y - dcState[c]);
            dcState[c] = dcCoefficient * dcState[c] + (1.0f - dcCoefficient) * y;
            out[c] = std::clamp (o, -outputCeiling, outputCeiling);
        }

        outputLevelSource.push (outputLevels[0], std::abs (out[0]));
        outputLevelSource.push (outputLevels[1], std::abs (out[1]));

        work[0][i] = out[0];
        work[1][i] = out[1];
    }

    for (int c = 0; c < 2; ++c)
    {
        inputLevelSource.publish (c, inputLevels[c]);
        outputLevelSource.publish (c, outputLevels[c]);
    }

    for (int c = 0; c < std::min (numOutputs, 2); ++c)
        buffer.copyFrom (c, startSample, work[c], numSamples);
}

void VerbAudioProcessor::updateBlockInputs (const EngineSettings& settings) noexcept
{
    inputGainSmoother.setTargetValue (settings.freeze ? 0.0f : 1.0f);
    engine.updateBlock (settings);
    mixSmoother.setTargetValue (settings.mix);
    outputGainSmoother.setTargetValue (settings.outGain);
}

void VerbAudioProcessor::clearReverb() noexcept
{
    // Clears the contents of the lines, rings and filter states; smoothers,
    // modulators, the DC blocker and the meters carry on.
    engine.fullClear();
}

void VerbAudioProcessor::resetReverb() noexcept
{
    // Clears the lines and rings with their write positions and snaps the
    // modulation and size smoothing.
    engine.reset (readEngineSettings());
}

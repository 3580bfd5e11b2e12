#include "processor/VerbAudioProcessor.h"

#include "editor/VerbAudioProcessorEditor.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>
#include <limits>

namespace
{
// +6 dB: the hard ceiling of the output.
constexpr float outputCeiling = 1.9952623f;

// A gap between block starts longer than this means the host stopped feeding
// us; what is left in the loop is stale and must not burst out on resume.
constexpr juce::uint32 idleClearMilliseconds = 160;

constexpr double smoothingSeconds = 0.05;

/** The four meter channels of a block (input left and right, output left and
    right) in the lanes of SSE vectors. Per lane the arithmetic is exactly
    LevelSource::push's, but one branch-free step serves all four channels: the
    four branchy pushes cost more instructions, and their data-dependent branches
    mispredicted on noisy input. */
struct MeterLanes
{
    MeterLanes (const tovik::LevelSource& input, const tovik::LevelSource& output) noexcept
    {
        const tovik::LevelSource::Running r[4] { input.read (0), input.read (1), output.read (0), output.read (1) };
        peak = _mm_setr_ps (r[0].peak, r[1].peak, r[2].peak, r[3].peak);
        level = _mm_setr_ps (r[0].level, r[1].level, r[2].level, r[3].level);
        maximum = _mm_setr_ps (r[0].maximum, r[1].maximum, r[2].maximum, r[3].maximum);
        countdown = _mm_setr_epi32 (r[0].holdCountdown, r[1].holdCountdown, r[2].holdCountdown, r[3].holdCountdown);
        attack = _mm_setr_ps (input.attackCoefficient, input.attackCoefficient, output.attackCoefficient, output.attackCoefficient);
        release = _mm_setr_ps (input.releaseCoefficient, input.releaseCoefficient, output.releaseCoefficient, output.releaseCoefficient);
        hold = _mm_setr_epi32 (input.holdLength, input.holdLength, output.holdLength, output.holdLength);
    }

    /** One sample of the four channels; amplitude holds the four |sample| values. */
    void push (__m128 amplitude) noexcept
    {
        // maxps gives its first operand only when it is greater: amplitude > maximum.
        maximum = _mm_max_ps (amplitude, maximum);

        const __m128 rising = _mm_cmpgt_ps (amplitude, level);
        const __m128 coefficient = _mm_or_ps (_mm_and_ps (rising, attack), _mm_andnot_ps (rising, release));
        level = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (level, amplitude), coefficient), amplitude);

        // At or above the peak: take it and restart the hold. Below: count the hold
        // down, and once it has run out (countdown <= 0) let the peak fall.
        const __m128 atPeak = _mm_cmpge_ps (amplitude, peak);
        const __m128 expired = _mm_castsi128_ps (_mm_cmplt_epi32 (countdown, _mm_set1_epi32 (1)));
        const __m128 below = _mm_or_ps (_mm_and_ps (expired, _mm_mul_ps (peak, release)), _mm_andnot_ps (expired, peak));
        peak = _mm_or_ps (_mm_and_ps (atPeak, amplitude), _mm_andnot_ps (atPeak, below));

        const __m128i atPeakI = _mm_castps_si128 (atPeak);
        const __m128i counted = _mm_sub_epi32 (countdown, _mm_set1_epi32 (1));
        countdown = _mm_or_si128 (_mm_and_si128 (atPeakI, hold), _mm_andnot_si128 (atPeakI, counted));
    }

    void publish (tovik::LevelSource& input, tovik::LevelSource& output) const noexcept
    {
        alignas (16) float peaks[4], levels[4], maxima[4];
        alignas (16) int32_t countdowns[4];
        _mm_store_ps (peaks, peak);
        _mm_store_ps (levels, level);
        _mm_store_ps (maxima, maximum);
        _mm_store_si128 (reinterpret_cast<__m128i*> (countdowns), countdown);

        for (int c = 0; c < 4; ++c)
            (c < 2 ? input : output).publish (c % 2, { peaks[c], levels[c], maxima[c], countdowns[c] });
    }

    __m128 peak, level, maximum, attack, release;
    __m128i countdown, hold;
};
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
    return new VerbAudioProcessorEditor (*this);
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

        // A tempo that is no tempo (zero, negative, not finite) counts as none: the last one stays.
        if (const auto bpm = keptPosition.getBpm(); bpm.hasValue() && std::isfinite (*bpm) && *bpm > 0.0)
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

    MeterLanes meters (inputLevelSource, outputLevelSource);

    // Software-pipelined by one diffuser step: the next sample's advance runs
    // while this sample's chain is still in flight. The advance depends only on
    // its own freeze gate, so the order changes no result.
    auto nextGain = numSamples > 0 ? inputGainSmoother.getNextValue() : 0.0f;

    if (numSamples > 0)
        engine.advance (nextGain);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto xL = work[0][i];
        const auto xR = work[1][i];

        const auto g = nextGain;

        float wL, wR;
        engine.processAdvancedSample (xL, xR, g, wL, wR, [&] {
            if (i + 1 < numSamples)
            {
                nextGain = inputGainSmoother.getNextValue();
                engine.advance (nextGain);
            }
        });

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

        // Each channel's samples reach its meter in order; the input's may wait
        // until the output's are known.
        const __m128 sign = _mm_set1_ps (-0.0f);
        meters.push (_mm_andnot_ps (sign, _mm_setr_ps (xL, xR, out[0], out[1])));

        work[0][i] = out[0];
        work[1][i] = out[1];
    }

    meters.publish (inputLevelSource, outputLevelSource);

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

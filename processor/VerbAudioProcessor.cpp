#include "processor/VerbAudioProcessor.h"

#include "editor/VerbAudioProcessorEditor.h"
#include "framework/parameters/ScopedThreadMark.h"
#include "processor/engine/FloatLanes.h"
#include "processor/engine/NonFinite.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace
{
// A gap between block starts of up to this is never a pause; a longer one may
// be (see idleThresholdAfter()): the host stopped feeding us, and what is left
// in the loop is stale and must not burst out on resume.
constexpr double idleResetMilliseconds = 160.0;

/** The gap that counts as a pause after a block of this many milliseconds: a
    host with long blocks calls back as far apart as they last, so the gap may
    grow to twice that before the tail is taken for stale. */
double idleThresholdAfter (double blockMilliseconds) noexcept
{
    return std::max (idleResetMilliseconds, 2.0 * blockMilliseconds);
}

// Input beyond this magnitude (+96 dBFS) is no signal but a fault upstream. It
// is held here, before the engine, where two samples near the largest float
// would overflow in their first sum. At this bound nothing in the engine can:
// every stage has a bounded gain, and a loop with a gain of one builds up at
// most linearly in time; its steepest build-up, an integrator where the
// diffuser passes straight on and the loop is shortest, is held by the 20 Hz
// low cut in front of it to a few hundred times the input at 48 kHz. From here
// to the largest float is a factor of 10^33.
constexpr float inputLimit = 65536.0f;
} // namespace

VerbAudioProcessor::VerbAudioProcessor()
{
    const auto settings = engine.jumpTo (readEngineSettings());
    outputStage.jumpTo (settings.mix, settings.outGain);
    inputGainSmoother.setCurrentAndTargetValue (0.0f);

    presetManager.addListener (this);
    installStateHooks();

    auto& set = parameterManager.getParameterSet<ParameterSet>();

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
    // First: a program load or preset notification the message thread is about to run must not find this object
    // half taken apart, whichever thread the host destroys it on.
    stopQueuedTasks();

    // The parameters outlive this object's members: leave them no dangling pointers.
    auto& set = parameterManager.getParameterSet<ParameterSet>();
    set.predly.traits.sync.delaySync = nullptr;
    set.dly.traits.sync.delaySync = nullptr;

    presetManager.removeListener (this);
}

void VerbAudioProcessor::presetAboutToLoad (const tovik::Preset&) { dspResetPending.exchange (true); }

void VerbAudioProcessor::presetLoaded (const tovik::Preset&) { dspResetPending.exchange (true); }

EngineSettings VerbAudioProcessor::readEngineSettings() const noexcept
{
    // Plain lock-free loads of the live values; a value written meanwhile is seen at the next block.
    const auto& set = parameterManager.getParameterSet<ParameterSet>();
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
    const auto values = readEngineSettings();

    // Whatever rate the host hands over, every part runs at the engine's guarded one.
    const auto rate = ReverbEngine::usableSampleRate (sampleRate);
    const auto steps = ReverbEngine::smootherStepsFor (rate);

    const auto workReady = workBuffer.prepare (maximumExpectedSamplesPerBlock);
    preparedRate = rate;

    const auto settings = engine.prepare (rate, values);
    outputStage.prepare (rate, settings.mix, settings.outGain);

    inputGainSmoother.reset (steps);
    inputGainSmoother.setCurrentAndTargetValue (inputGainSmoother.getTargetValue());

    // Without the memory for its buffers the plug-in stays silent rather than end the host's process, and the
    // next preparation tries again.
    if (workReady && engine.isPrepared())
    {
        preparedBlockSize = maximumExpectedSamplesPerBlock;
    }
    else
    {
        preparedBlockSize = 0;
        juce::Logger::writeToLog ("Sylvane: not enough memory to prepare for " + juce::String (sampleRate) + " Hz and blocks of "
                                  + juce::String (maximumExpectedSamplesPerBlock) + " samples; the plug-in is silent until "
                                  "the host prepares it again");
    }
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
    const tovik::ScopedThreadMark processing (processingThread);

    const auto now = millisecondClock();

    // Offline the host calls back as fast as it renders, which a heavy project
    // makes slower than real time: no gap there is a pause. Nor is the gap before
    // the first real-time block after offline ones, which still spans the last of them.
    const auto realtime = ! isNonRealtime();

    // After a pause or at a transport start the engine forgets its signal; its
    // smoothers and modulators, the DC blocker and the meters carry on.
    if (realtime && lastBlockWasRealtime && static_cast<double> (now - lastBlockTime) > idleThresholdAfter (lastBlockMilliseconds))
        engine.beginReset();

    lastBlockTime = now;
    lastBlockWasRealtime = realtime;
    lastBlockMilliseconds = 1000.0 * buffer.getNumSamples() / preparedRate;

    auto* head = getPlayHead();
    const auto position = head != nullptr ? head->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo>();

    if (! position.hasValue())
    {
        // Without a position there is no tempo either: the synced delays run at 120 beats per minute,
        // and whether the transport plays stays as last known.
        hostTempo.exchange (120.0f);
    }
    else
    {
        if (! transportWasPlaying && position->getIsPlaying())
            engine.beginReset();

        transportWasPlaying = position->getIsPlaying();

        // A stopped tempo (0) is stored: the synced delays then run to their range end. A tempo that is
        // no tempo (negative, not finite) counts as none: the last one stays.
        if (const auto bpm = position->getBpm(); bpm.hasValue() && std::isfinite (*bpm) && *bpm >= 0.0)
            hostTempo.exchange (static_cast<float> (*bpm));
    }

    if (getTotalNumInputChannels() == 0)
    {
        buffer.clear();
        return;
    }

    // A host that never prepared us, or hands us no room, gets silence; so does one
    // whose last preparation found too little memory.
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

    // A sample that is no number is silence: it must reach neither the loop,
    // where it would stay for good, nor the output. One far beyond any real
    // level is held at the input's limit.
    for (int c = 0; c < std::min (numInputs, 2); ++c)
        nonFinite::copyLimited (buffer.getReadPointer (c, startSample), work[c], numSamples, inputLimit);

    if (numInputs == 1)
        std::copy_n (work[0], numSamples, work[1]);

    // One exchange takes the request: a request raised while the reset runs stays
    // for the next block. The reverb starts again from the settings the block takes.
    const auto settings = readEngineSettings();

    if (dspResetPending.exchange (false))
        engine.beginReset (settings);

    updateBlockInputs (settings);
    engine.continueReset (numSamples);

    auto meters = outputStage.beginBlock();

    // In a block where nothing moves (every smoother at its target, no crossfade,
    // no reset of the rings under way) the samples run without the checks.
    if (engine.isSteady() && outputStage.isSettled() && ! inputGainSmoother.isSmoothing())
        processSamples<true> (work, numSamples, meters);
    else
        processSamples<false> (work, numSamples, meters);

    outputStage.endBlock (meters);

    for (int c = 0; c < std::min (numOutputs, 2); ++c)
        buffer.copyFrom (c, startSample, work[c], numSamples);
}

template <bool steady>
void VerbAudioProcessor::processSamples (float* const work[2], int numSamples, MeterLanes& meters) noexcept
{
    // Software-pipelined by one diffuser step: the next sample's advance runs
    // while this sample's chain is still in flight. The advance depends only on
    // its own freeze gate, so the order changes no result.
    auto nextGain = numSamples > 0 ? inputGainSmoother.getNextValue() : 0.0f;

    // A gate that stands still at the block's start gives its target at every sample.
    const auto gateMoves = ! steady && inputGainSmoother.isSmoothing();

    const auto gate = [&]
    {
        if (gateMoves)
            nextGain = inputGainSmoother.getNextValue();

        return nextGain;
    };

    int i = 0;

    const auto dryAt = [work] (int index)
    {
        return lanes::pair (work[0][index], work[1][index]);
    };

    const auto store = [&] (int index, lanes::Floats dry, lanes::Floats wet)
    {
        const auto out = outputStage.process<steady> (dry, wet, meters);
        work[0][index] = lanes::left (out);
        work[1][index] = lanes::right (out);
    };

    // Four samples at a time where the engine allows, else two: their diffuser
    // chains run side by side. The samples and every smoother step stay in order;
    // the last few samples of a block run one at a time.
    const auto runTogether = [&] (auto group)
    {
        constexpr int count = decltype (group)::value;
        constexpr auto size = static_cast<size_t> (count);
        float g[size];

        for (int s = 0; s < count; ++s)
            g[s] = s == 0 ? nextGain : gate();

        engine.advanceTogether<count> (g);

        for (; i + count <= numSamples; i += count)
        {
            lanes::Floats dry[size], wet[size];
            float thisG[size];

            for (int s = 0; s < count; ++s)
            {
                dry[s] = dryAt (i + s);
                thisG[s] = g[s];
            }

            engine.processAdvancedTogether<count, steady> (dry, thisG, wet, [&] {
                if (i + 2 * count <= numSamples)
                {
                    for (auto& next : g)
                        next = gate();

                    engine.advanceTogether<count> (g);
                }
                else if (i + count < numSamples)
                {
                    g[0] = gate();
                    engine.advance (g[0]);
                }
            });

            for (int s = 0; s < count; ++s)
                store (i + s, dry[s], wet[s]);
        }

        // A sample left at the end was advanced alone, with its gate in g[0].
        nextGain = g[0];
    };

    if (numSamples >= 4 && engine.canRunTogether (4))
        runTogether (std::integral_constant<int, 4> {});
    else if (numSamples >= 2 && engine.canRunTogether (2))
        runTogether (std::integral_constant<int, 2> {});
    else if (numSamples > 0)
        engine.advance (nextGain);

    for (; i < numSamples; ++i)
    {
        const lanes::Floats dry = dryAt (i);
        const auto g = nextGain;

        const auto wet = engine.processAdvancedSample<steady> (dry, g, [&] {
            if (i + 1 < numSamples)
                engine.advance (gate());
        });

        store (i, dry, wet);
    }
}

void VerbAudioProcessor::updateBlockInputs (const EngineSettings& settings) noexcept
{
    inputGainSmoother.setTargetValue (settings.freeze ? 0.0f : 1.0f);
    const auto limited = engine.updateBlock (settings);
    outputStage.setTargets (limited.mix, limited.outGain);
}

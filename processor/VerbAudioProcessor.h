#pragma once

#include "framework/presets/AudioProcessorBase.h"
#include "processor/engine/EngineSettings.h"
#include "processor/engine/LevelSource.h"
#include "processor/engine/OutputStage.h"
#include "processor/engine/ReverbEngine.h"
#include "processor/engine/WorkBuffer.h"
#include "product/parameters/ParameterKinds.h"
#include "product/parameters/ParameterSet.h"

#include <atomic>

/** The product's processor: one per plug-in instance. */
class VerbAudioProcessor : public tovik::AudioProcessorBase,
                           public tovik::PresetManager::Listener
{
public:
    VerbAudioProcessor();
    ~VerbAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // A preset load resets the reverb at the next block: the old tail belongs to other settings.
    void presetAboutToLoad (const tovik::Preset&) override;
    void presetLoaded (const tovik::Preset&) override;

    tovik::LevelSource inputLevelSource;
    tovik::LevelSource outputLevelSource;
    std::atomic<float> hostTempo { 120.0f };
    std::atomic<bool> dspResetPending { false };

private:
    // The tests' view of the insides (defined with the tests): the engine, and a clock of their own.
    friend struct ProcessorProbe;

    /** The clock the idle-gap check reads (tests put in one of their own). */
    using MillisecondClock = juce::uint32 (*)();

    using LinearSmoother = juce::SmoothedValue<float>;

    EngineSettings readEngineSettings() const noexcept;
    void installStateHooks();
    void processChunk (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) noexcept;
    template <bool steady>
    void processSamples (float* const work[2], int numSamples, MeterLanes& meters) noexcept;
    void updateBlockInputs (const EngineSettings& settings) noexcept;

    WorkBuffer workBuffer;
    int preparedBlockSize = 0;

    // Mix, DC blocker, output gain, clip and the meters of both level sources.
    OutputStage outputStage { inputLevelSource, outputLevelSource };

    LinearSmoother inputGainSmoother;

    // Whether the host's transport played at the last block that had a position: a start resets the reverb.
    bool transportWasPlaying = false;
    juce::uint32 lastBlockTime = 0;
    // Whether the host processed the last block in real time: only a gap between two real-time blocks is a pause.
    bool lastBlockWasRealtime = true;

    // How long the last block lasted, in milliseconds, and the rate that counts it:
    // a host with long blocks calls back that far apart without pausing.
    double lastBlockMilliseconds = 0.0;
    double preparedRate = 44100.0;

    // The wet path; reads hostTempo while the delays are synced.
    ReverbEngine engine { hostTempo };

    // What the tempo-sync texts of Predelay and Delay reach: the host tempo and the sync switch.
    DelaySync predelaySync, delaySync;

    MillisecondClock millisecondClock = &juce::Time::getMillisecondCounter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerbAudioProcessor)
};

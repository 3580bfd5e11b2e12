#pragma once

#include "framework/parameters/ParameterManager.h"
#include "framework/presets/PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace tovik
{

/** The in-house base of the product's processor. It declares the buses, owns
    the parameter manager and the preset manager, loads the default factory
    preset, maps the host's programs onto the factory presets and saves and
    restores the plug-in state. The product adds the sound, the editor, its
    preset listener and its state hooks. */
class AudioProcessorBase : public juce::AudioProcessor
{
public:
    AudioProcessorBase();
    ~AudioProcessorBase() override;

    const juce::String getName() const override;

    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void getCurrentProgramStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** True while a host state is being restored, on the restoring thread.
        Hooks use it to tell a project recall from a preset the user chose. */
    bool isRestoringHostState() const noexcept { return restoringHostState; }

    /** The product's parameters, the parameter state and the state hooks. Built
        right after the buses, before anything of the product's processor exists. */
    ParameterManager parameterManager;

    /** Factory and user presets and the current preset. */
    PresetManager presetManager;

private:
    juce::ValueTree createCurrentPresetTree();
    void loadProgram();

    juce::CriticalSection stateLock;
    std::atomic<int> currentProgram { 0 };
    bool restoringHostState = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AudioProcessorBase)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioProcessorBase)
};

} // namespace tovik

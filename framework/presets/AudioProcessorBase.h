#pragma once

#include "framework/parameters/ParameterManager.h"
#include "framework/presets/PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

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

    /** True while a host state is being restored, and only on the restoring thread: a preset load on any other
        thread meanwhile is a preset the user chose. Hooks use it to tell a project recall from such a load. */
    bool isRestoringHostState() const noexcept { return restoringThread.load() == juce::Thread::getCurrentThreadId(); }

    /** The product's parameters, the parameter state and the state hooks. Built
        right after the buses, before anything of the product's processor exists. */
    ParameterManager parameterManager;

    /** Factory and user presets and the current preset. */
    PresetManager presetManager;

private:
    juce::ValueTree createCurrentPresetTree();
    void loadOwedProgram();
    void loadOwedProgramBeforeSaving();
    void loadProgram (std::uint64_t restoresWhenAsked, std::uint64_t editsWhenAsked);
    void restoreProgram (const juce::XmlElement& state);

    juce::CriticalSection stateLock;
    std::atomic<int> currentProgram { 0 };

    /** The thread restoring a host state, or none. */
    std::atomic<juce::Thread::ThreadID> restoringThread { nullptr };

    /** States restored so far: a program change asked for before a restore must not load over it. */
    std::atomic<std::uint64_t> restoreCount { 0 };

    /** Program changes asked for so far, with the restore and edit counts when the last was asked for, and those
        loaded (written under the state lock). The load owed runs on the message thread, sooner when a save comes. */
    std::atomic<std::uint64_t> programRequests { 0 }, restoresAtLastRequest { 0 }, editsAtLastRequest { 0 };
    std::atomic<std::uint64_t> programRequestsLoaded { 0 };

    /** Set when a restored state brought its program number back: the host sending that same number again is not
        a new choice. Cleared by the next program change to another number. */
    std::atomic<bool> programCameFromState { false };

    JUCE_DECLARE_WEAK_REFERENCEABLE (AudioProcessorBase)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioProcessorBase)
};

} // namespace tovik

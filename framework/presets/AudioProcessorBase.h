#pragma once

#include "framework/parameters/HostNoticeHold.h"
#include "framework/parameters/ParameterManager.h"
#include "framework/presets/PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace tovik
{

/** The in-house base of the product's processor. It declares the buses, owns
    the parameter manager and the preset manager, loads the default factory
    preset, maps the host's programs onto the factory presets and saves and
    restores the plug-in state. The product adds the sound, the editor, its
    preset listener and its state hooks. */
class AudioProcessorBase : public juce::AudioProcessor,
                           public HostCallsIntoTheController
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

    void hostCallBegins() override;
    bool hostCallEnds (const std::function<void (int, float)>& show) override;

    /** True while a host state is being restored, and only on the restoring thread: a preset load on any other
        thread meanwhile is a preset the user chose. Hooks use it to tell a project recall from such a load. */
    bool isRestoringHostState() const noexcept { return restoringThread.load() == juce::Thread::getCurrentThreadId(); }

    /** Makes every task this processor has queued (program loads, preset notifications) do nothing from now on,
        and waits for one that is running (which calls nothing in the host). The product's processor calls it first thing in its destructor, before any of its own members go: a host
        may destroy the instance on a thread of its own while the message thread is about to run such a task. Any
        thread; calling it again does nothing more. */
    void stopQueuedTasks();

    /** The product's parameters, the parameter state and the state hooks. Built
        right after the buses, before anything of the product's processor exists. */
    ParameterManager parameterManager;

    /** Factory and user presets and the current preset. */
    PresetManager presetManager;

private:
    /** Shared with the queued program loads, which may outlive the processor. Its lock is the state lock, which
        every program load and state restore takes: a task sees the processor either whole or gone. */
    struct TaskGuard
    {
        juce::CriticalSection lock;
        AudioProcessorBase* processor = nullptr;
    };

    /** A program change the host asked for: the factory preset's number, and the moment it was asked for (from the
        edit log's clock, which orders program changes, restores and edits). */
    struct ProgramRequest
    {
        std::uint64_t moment = 0;
        int number = 0;
    };

    /** The preset tree that plays once any program change still owed has been loaded, and the program number that
        goes with it. Reads only. Called with the state lock held. */
    std::pair<juce::ValueTree, int> createStateThatPlays();

    /** The tree that the load of an owed program applies, and the factory preset it comes from; none when no load
        is owed or its preset cannot load. Reads only. Called with the state lock held. */
    std::optional<std::pair<juce::ValueTree, Preset>> prepareOwedProgram();

    std::optional<ProgramRequest> findOwedRequest() const;
    void loadOwedProgram();
    KeptPositions editedSince (std::uint64_t moment) const;
    void finishRestore (std::optional<int> restoredProgram);

    const std::shared_ptr<TaskGuard> taskGuard = std::make_shared<TaskGuard>();
    juce::CriticalSection& stateLock = taskGuard->lock;

    /** The thread restoring a host state, or none. Restores hold the state lock, so they never overlap. */
    std::atomic<juce::Thread::ThreadID> restoringThread { nullptr };

    /** Under the state lock: the last program change asked for, the moment of the last one loaded or overruled,
        the moment the last restore finished, and the number of the program that plays. */
    ProgramRequest lastRequest;
    std::uint64_t requestDealtWith = 0;
    std::uint64_t lastRestoreMoment = 0;
    int programPlaying = 0;

    /** Under the state lock: the host's calls into the VST3 controller under way, and whether a load ran during
        one, leaving the telling of the host to its end. */
    int hostCallsUnderWay = 0;
    bool loadLeftToTheHostsCall = false;

    /** What getCurrentProgram answers: the last program change asked for, or the program a later restore brought. */
    std::atomic<int> currentProgram { 0 };

    /** Set when a restored state brought its program number back: the host sending that same number again is not
        a new choice. Cleared by the next program change to another number. */
    std::atomic<bool> programCameFromState { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioProcessorBase)
};

} // namespace tovik

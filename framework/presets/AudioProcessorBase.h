#pragma once

#include "framework/parameters/OwnerGuard.h"
#include "framework/parameters/ParameterManager.h"
#include "framework/presets/PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

namespace tovik
{

/** The in-house base of the product's processor. It declares the buses, owns
    the parameter manager and the preset manager, loads the default factory
    preset, maps the host's programs onto the factory presets and saves and
    restores the plug-in state. The product adds the sound, the editor, its
    preset listener and its state hooks.

    Who tells the host what, when and on which thread:

    - A save (getStateInformation) reads the current preset and the settings
      under the state lock and tells the host nothing.
    - A restore (setStateInformation) loads the saved preset and settings at
      once, on the host's thread, under the state lock. A host program change
      asked for before it has loaded already; one still posted (see below)
      does nothing after it. Parameters changed by a restore are not told
      inside the change: JUCE's VST3 controller ignores them while the host
      sets the component's state, and its setComponentState, which the host
      calls after, takes in every value and tells the host that values
      changed (restartComponent) from the message loop once the current
      message is done, outside every lock of ours
      (framework/parameters/HostNoticeHold.h).
    - A host program change (setCurrentProgram, which JUCE's VST3 controller
      calls from its setParamNormalized on the host's thread) loads the factory
      preset at once, on that thread, under the state lock, and tells the host
      as a restore does. Only a call made on the thread inside processBlock
      leaves the load to the message thread (a post), where a later program
      change or a restore overrules it. Loading by any road but a program
      change or a restore leaves the program number as it is.
    - An editor load (top bar, preset browser) runs on the message thread under
      the preset manager's lock and tells the host as a restore does, from the
      message loop after the click that asked for it.

    So nothing of ours calls the host from inside a call the host made into
    the plug-in, and no lock of ours is held while the host is called. On
    Linux the message loop is the host's while the editor is shown and a thread
    of the plug-in's own otherwise (JUCE's VST3 wrapper). */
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

    /** True while setStateInformation restores a host state, and only on the restoring thread: a preset load on any
        other thread meanwhile is a preset the user chose. Hooks use it to tell a project recall from such a load. */
    bool isRestoringHostState() const noexcept { return restoringThread.load() == juce::Thread::getCurrentThreadId(); }

    /** Makes every task this processor has queued (program loads, preset notifications) do nothing from now on,
        and waits for one that is running (which calls nothing in the host). The product's processor calls it first
        thing in its destructor, before any of its own members go: a host may destroy the instance on a thread of its
        own while the message thread is about to run such a task. Any thread; calling it again does nothing more. */
    void stopQueuedTasks();

    /** The product's parameters, the parameter state and the state hooks. Built
        right after the buses, before anything of the product's processor exists. */
    ParameterManager parameterManager;

    /** Factory and user presets and the current preset. */
    PresetManager presetManager;

protected:
    /** The thread inside processBlock, which the product's processBlock marks for its duration
        (ScopedThreadMark): a program change asked for there loads on the message thread. */
    std::atomic<juce::Thread::ThreadID> processingThread { nullptr };

private:
    /** Loads the factory preset of a program change, unless a later program change has been asked for, or a
        restore has finished, since. Called with the state lock held and the host's notices held back. */
    void loadProgram (int index, std::uint64_t request);

    void finishRestore (std::optional<int> restoredProgram);

    /** Shared with the queued program loads, which may outlive the processor. Its lock is the state lock, which
        every program load, state save and state restore takes: a task sees the processor either whole or gone. */
    const std::shared_ptr<OwnerGuard<AudioProcessorBase>> taskGuard = std::make_shared<OwnerGuard<AudioProcessorBase>>();
    juce::CriticalSection& stateLock = taskGuard->lock;

    /** The thread restoring a host state, or none. Restores hold the state lock, so they never overlap. */
    std::atomic<juce::Thread::ThreadID> restoringThread { nullptr };

    /** How many program changes have been asked for, and how many of them were asked for before the last restore
        finished (under the state lock): a load of an older one, or of one a restore overruled, does nothing. */
    std::atomic<std::uint64_t> programRequests { 0 };
    std::uint64_t requestsBeforeLastRestore = 0;

    /** Under the state lock: the number of the program that plays, as the last program load or restore left it. */
    int programPlaying = 0;

    /** What getCurrentProgram answers: the last program change asked for, or, after a later restore, what it left
        in programPlaying. */
    std::atomic<int> currentProgram { 0 };

    /** Set when a restored state brought its program number back: the host sending that same number again is not
        a new choice. Cleared by the next program change to another number. */
    std::atomic<bool> programCameFromState { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioProcessorBase)
};

} // namespace tovik

#pragma once

#include "framework/parameters/OwnerGuard.h"
#include "framework/presets/DataFolder.h"
#include "framework/presets/Preset.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

namespace tovik
{

class ParameterManager;

/** Runs f at once on the message thread, else posts it there. */
void callOnMessageThread (std::function<void()> f);

/** The presets of one plug-in instance: the fixed factory list, the user
    presets on disk and the current preset. Every preset reaches the parameters
    through loadPreset. */
class PresetManager
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** Last step of every load, and after a save has made the saved preset current. */
        virtual void currentPresetChanged (const Preset&) {}
        /** First step of every load; before anything changes when the load runs on the message thread (from
            another thread it is queued and may arrive later). */
        virtual void presetAboutToLoad (const Preset&) {}
        /** After the preset's values were applied. */
        virtual void presetLoaded (const Preset&) {}
    };

    explicit PresetManager (ParameterManager& parameterManager);
    ~PresetManager();

    /** Loads the preset (filled in place when its state was not loaded yet),
        makes it current and tells the listeners on the message thread. Returns
        false, changing nothing, when the preset cannot be loaded or carries no
        parameters. */
    bool loadPreset (Preset& preset);

    /** The current preset as a preset tree (the current values, the current
        preset's name and source), read whole: a load changes the two together. */
    [[nodiscard]] juce::ValueTree createCurrentPresetState();

    /** The tree with the preset's name and source set on it. */
    static juce::ValueTree withIdentity (juce::ValueTree tree, const Preset& preset);

    /** The factory list in order, or the user presets found on disk now. */
    std::vector<Preset> getPresets (Preset::Source source) const;

    /** Steps to the next (+1) or previous (-1) preset across both sources. */
    void loadAdjacentPreset (int step);

    /** Writes the current parameters as a user preset of this name and makes it
        the current preset. False when the name is refused or the write fails. */
    bool savePreset (const juce::String& name);

    /** Why a name cannot be a user preset's name, or ok. The name becomes a file
        name, so it must not reach outside the presets folder. */
    static juce::Result checkPresetName (const juce::String& name);

    /** The folder of user presets; created when missing. */
    static juce::File getUserPresetsFolder();

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** A copy of the current preset, safe to take on any thread. */
    Preset getCurrentPreset() const;

    /** Makes every notification still queued for the message thread a no-op from now on, and waits for one being
        delivered. The processor calls it as it starts to go, before the listeners' owners do. Any thread. */
    void stopNotifications();

    /** Held while a load changes the current preset and the parameters together. */
    [[nodiscard]] const juce::CriticalSection& getLock() const noexcept { return lock; }

    /** Set once by the processor base; never changed afterwards. */
    std::vector<Preset> factoryPresets;

private:
    void notify (std::function<void (Listener&)> call);

    ParameterManager& parameterManager;
    Preset currentPreset { juce::File() };
    juce::ListenerList<Listener> listeners;
    juce::CriticalSection lock;

    /** Shared with the queued notifications, which may outlive the manager: a host may destroy the instance on a
        thread of its own while the message thread is about to deliver one. */
    const std::shared_ptr<OwnerGuard<PresetManager>> notificationGuard = std::make_shared<OwnerGuard<PresetManager>> (*this);

    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};

} // namespace tovik

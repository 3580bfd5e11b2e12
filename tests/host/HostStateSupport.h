#pragma once

#include "host/HostedPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <vector>

namespace sylvane::test
{

/** The built bundle, loaded as the state tests' host plays it: 48 kHz, 512-sample blocks. */
inline std::unique_ptr<juce::AudioPluginInstance> createPlugin()
{
    juce::String error;
    auto plugin = HostedPlugin::create (48000.0, 512, error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

/** The plug-in's own state inside the state a JUCE host saves: the host wraps
    the component's bytes (ours plus the wrapper's bypass) in base64 XML. */
inline std::unique_ptr<juce::XmlElement> pluginStateInside (const juce::MemoryBlock& hostState)
{
    const auto outer = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));

    if (outer == nullptr)
        return nullptr;

    auto* component = outer->getChildByName ("IComponent");

    if (component == nullptr)
        return nullptr;

    juce::MemoryBlock bytes;
    bytes.fromBase64Encoding (component->getAllSubText());
    return juce::AudioProcessor::getXmlFromBinary (bytes.getData(), static_cast<int> (bytes.getSize()));
}

/** The name of the preset the plug-in says is current, as its saved state tells. */
inline juce::String currentPresetName (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock block;
    plugin.getStateInformation (block);
    const auto inner = pluginStateInside (block);
    auto* preset = inner != nullptr ? inner->getChildByName ("SylvanePreset") : nullptr;
    return preset != nullptr ? preset->getStringAttribute ("name") : juce::String ("<none>");
}

/** A host state whose component part holds exactly these bytes. */
inline juce::MemoryBlock hostStateWithComponentBytes (const juce::MemoryBlock& componentBytes)
{
    juce::XmlElement outer ("VST3PluginState");
    outer.createNewChildElement ("IComponent")->addTextElement (componentBytes.toBase64Encoding());
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (outer, block);
    return block;
}

/** The host sees the plug-in's parameters by name; the wrapper adds its own after ours. */
inline juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (128) == name)
            return parameter;

    return nullptr;
}

inline bool isStepped (const juce::AudioProcessorParameter& parameter)
{
    return parameter.getNumSteps() != juce::AudioProcessor::getDefaultNumParameterSteps();
}

/** What each parameter holds: switches by what they mean (the host keeps the unquantised value it last sent, a
    switch at 0.83 that plays as on), continuous parameters by value, with pluginval's kind of tolerance: a delay
    time under tempo sync may keep any position within the note value it plays. */
struct Snapshot
{
    juce::StringArray texts;
    std::vector<float> values;

    void add (const juce::AudioProcessorParameter& parameter, float value)
    {
        texts.add (parameter.getName (64) + " = " + parameter.getText (value, 1024));
        values.push_back (value);
    }
};

inline Snapshot valuesOf (juce::AudioPluginInstance& plugin)
{
    Snapshot snapshot;

    for (auto* parameter : plugin.getParameters())
        snapshot.add (*parameter, parameter->getValue());

    return snapshot;
}

/** The differences from what was expected, one line each; empty when the parameters hold it. A shorter snapshot
    covers the first parameters only. */
inline juce::String describe (juce::AudioPluginInstance& plugin, const Snapshot& expected)
{
    juce::String text;
    const auto actual = valuesOf (plugin);

    for (int i = 0; i < juce::jmin (actual.texts.size(), expected.texts.size()); ++i)
        if (isStepped (*plugin.getParameters()[i]) ? actual.texts[i] != expected.texts[i]
                                                   : std::abs (actual.values[(size_t) i] - expected.values[(size_t) i]) > 0.05f)
            text << actual.texts[i] << " (" << actual.values[(size_t) i] << ") instead of " << expected.texts[i] << " ("
                 << expected.values[(size_t) i] << ")\n";

    return text;
}

/** Waits, pumping the host's messages, until the condition holds or time runs out. */
template <typename Condition>
bool waitFor (Condition condition, int milliseconds = 3000)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (milliseconds);

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    return true;
}

/** Waits until the program load that a host's program change set off has reached the host. A save writes that
    load's result whether or not it has run yet; the plug-in runs it on its message thread and tells the host of its
    values from there, so a host that reads its values straight after a save can read them from before the load.
    Returns once no value has moved for 200 ms (three seconds at most). On the host's message thread it runs the
    host's loop, where the plug-in may run its messages; elsewhere the caller's host runs it meanwhile. */
inline void waitForWhatTheSaveReported (juce::AudioPluginInstance& plugin)
{
    struct Moves : public juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { ++count; }
        void parameterGestureChanged (int, bool) override {}
        std::atomic<int> count { 0 };
    } moves;

    for (auto* parameter : plugin.getParameters())
        parameter->addListener (&moves);

    const auto onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
    const auto end = juce::Time::getMillisecondCounter() + 3000;
    auto seen = -1;
    auto quietSince = juce::Time::getMillisecondCounter();

    while (juce::Time::getMillisecondCounter() < end)
    {
        if (onMessageThread)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        else
            juce::Thread::sleep (5);

        if (const auto count = moves.count.load(); count != seen)
        {
            seen = count;
            quietSince = juce::Time::getMillisecondCounter();
        }
        else if (juce::Time::getMillisecondCounter() - quietSince >= 200)
        {
            break;
        }
    }

    for (auto* parameter : plugin.getParameters())
        parameter->removeListener (&moves);
}

/** Waits until the plug-in says this preset is current, then lets the host take in what the load reported.

    With no editor open the plug-in's message thread is its own, and it loads a program there: the parameter
    changes of that load reach this host from that thread, so the host queues them and hands them back to the
    plug-in's controller at its next timer tick or state call. A test thread that sets parameters straight
    after the load, without running its message loop, would have those queued, older values land over its own
    changes at its next save. Every state call of the host hands the queue over first; the wait's last one
    returns only once the load has finished (both hold the plug-in's state lock), but handed the queue over
    before that. One more call delivers the rest, as a running host's loop would. A load that a state call ran
    itself reports once that call has returned. */
inline bool waitForPreset (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    if (! waitFor ([&] { return currentPresetName (plugin) == name; }))
        return false;

    juce::MemoryBlock delivered;
    plugin.getStateInformation (delivered);
    waitForWhatTheSaveReported (plugin);
    return true;
}

} // namespace sylvane::test

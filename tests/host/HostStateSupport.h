#pragma once

#include "host/HostedPlugin.h"
#include "support/Await.h"

#include <gtest/gtest.h>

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

/** Waits, pumping the host's messages, until the condition holds; false if it never does (see lostEventMs). */
template <typename Condition>
bool waitFor (Condition condition)
{
    return pumpUntil (condition, lostEventMs);
}

/** Waits until the plug-in says this preset is current: a program change through JUCE's host reaches the plug-in
    with the host's next timer tick or state call, and loads at once. */
inline bool waitForPreset (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    return waitFor ([&] { return currentPresetName (plugin) == name; });
}

} // namespace sylvane::test

#pragma once

#include "framework/presets/DataFolder.h"
#include "support/Await.h"
#include "processor/VerbAudioProcessor.h"

#include <juce_events/juce_events.h>

namespace sylvane::test
{

inline float plainValue (VerbAudioProcessor& processor, const juce::String& identifier)
{
    auto* parameter = processor.parameterManager.valueTreeState.getParameter (identifier);
    return parameter->convertFrom0to1 (parameter->getValue());
}

inline void setPlainValue (VerbAudioProcessor& processor, const juce::String& identifier, float value)
{
    auto* parameter = processor.parameterManager.valueTreeState.getParameter (identifier);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** Runs the message loop until every message posted so far has been delivered. */
inline void pumpMessages()
{
    deliverPostedMessages();
}

/** The user presets folder, emptied, for a test that writes presets. */
inline juce::File freshPresetsFolder()
{
    auto folder = tovik::getDataFolder().getChildFile ("Presets");
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

/** A preset document in the product's own layout with the given values. */
inline juce::String presetText (const juce::String& rootTag, const juce::StringPairArray& values,
                                const juce::String& attributes = {})
{
    juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<" + rootTag + " version=\"1.0\"" + attributes + ">\r\n  <Parameters>\r\n";

    for (const auto& key : values.getAllKeys())
        text << "    <PARAM id=\"" << key << "\" value=\"" << values[key] << "\"/>\r\n";

    text << "  </Parameters>\r\n</" << rootTag << ">\r\n";
    return text;
}

struct RecordingListener : tovik::PresetManager::Listener
{
    void presetAboutToLoad (const tovik::Preset& p) override { calls.add ("about:" + p.name); }
    void presetLoaded (const tovik::Preset& p) override { calls.add ("loaded:" + p.name); }
    void currentPresetChanged (const tovik::Preset& p) override { calls.add ("changed:" + p.name); }

    juce::StringArray calls;
};

} // namespace sylvane::test

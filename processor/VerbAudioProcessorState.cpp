// The two per-instance switches, freeze and Mix Lock, are not sound settings:
// they travel in the plug-in state's settings, never in presets, and while Mix
// Lock is on a preset the user picks keeps the current mix.

#include "processor/VerbAudioProcessor.h"

#include "framework/parameters/NumberReader.h"
#include "resources/ProductConstants.h"

#include <vector>

namespace
{
bool isOn (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getValue()) >= 0.5f;
}

/** Removes every child whose idAttribute is identifier, in one pass: a damaged
    state or preset may repeat an entry, tens of thousands of times, and removing
    them one search at a time takes time in the square of that. */
void removeEntries (juce::ValueTree& tree, const juce::Identifier& idAttribute, const juce::String& identifier)
{
    std::vector<juce::ValueTree> kept;
    kept.reserve (static_cast<size_t> (tree.getNumChildren()));

    for (const auto& child : tree)
        if (child.getProperty (idAttribute).toString() != identifier)
            kept.push_back (child);

    if (static_cast<int> (kept.size()) == tree.getNumChildren())
        return;

    tree.removeAllChildren (nullptr);

    for (auto& child : kept)
        tree.appendChild (child, nullptr);
}

/** Puts the parameter's live value into the incoming tree, where its own entry
    stood or at the end. The live value, not the parameter-state tree, which
    may lag behind a change the host has just made. */
void carry (juce::ValueTree& incoming, const juce::RangedAudioParameter& parameter)
{
    const auto value = parameter.convertFrom0to1 (parameter.getValue());
    auto index = incoming.indexOf (incoming.getChildWithProperty (tovik::paramIdAttributeId, parameter.paramID));

    if (index >= 0)
        incoming.removeChild (index, nullptr);

    juce::ValueTree entry (tovik::paramElementId);
    entry.setProperty (tovik::paramIdAttributeId, parameter.paramID, nullptr);
    entry.setProperty (tovik::paramValueAttributeId, static_cast<double> (value), nullptr);
    incoming.addChild (entry, index, nullptr);
}
} // namespace

void VerbAudioProcessor::installStateHooks()
{
    auto& manager = parameterManager;
    auto& freeze = *manager.getParameterSet<ParameterSet>().freeze.getAudioParameter();
    auto& mixLock = *manager.getParameterSet<ParameterSet>().mixLock.getAudioParameter();
    auto& mix = *manager.getParameterSet<ParameterSet>().mix.getAudioParameter();

    manager.onSettingsSaving = [&freeze, &mixLock] (juce::ValueTree& settings)
    {
        for (auto* parameter : { &mixLock, &freeze })
        {
            removeEntries (settings, tovik::settingIdAttributeId, parameter->paramID);

            juce::ValueTree setting (tovik::settingElementId);
            setting.setProperty (tovik::settingIdAttributeId, parameter->paramID, nullptr);
            setting.setProperty (tovik::settingValueAttributeId, isOn (*parameter), nullptr);
            settings.appendChild (setting, nullptr);
        }
    };

    manager.onSettingsLoading = [&freeze, &mixLock] (juce::ValueTree& settings)
    {
        for (auto* parameter : { &mixLock, &freeze })
        {
            const auto setting = settings.getChildWithProperty (tovik::settingIdAttributeId, parameter->paramID);
            const auto on = tovik::NumberReader::readSwitch (setting.getProperty (tovik::settingValueAttributeId));

            if (on != isOn (*parameter))
                parameter->setValueNotifyingHost (on ? 1.0f : 0.0f);

            removeEntries (settings, tovik::settingIdAttributeId, parameter->paramID);
        }
    };

    manager.onPresetParametersSaving = [&freeze, &mixLock] (juce::ValueTree& preset)
    {
        auto parameters = preset.getChildWithName (tovik::parametersElementId);

        if (! parameters.isValid())
            return;

        removeEntries (parameters, tovik::paramIdAttributeId, mixLock.paramID);
        removeEntries (parameters, tovik::paramIdAttributeId, freeze.paramID);
    };

    manager.onPresetParametersLoading = [this, &freeze, &mixLock, &mix] (juce::ValueTree& incoming, const juce::ValueTree&)
    {
        if (! incoming.isValid())
            return;

        carry (incoming, mixLock);

        // Mix Lock is for browsing presets; a project recall brings back the mix it saved.
        if (isOn (mixLock) && ! isRestoringHostState())
            carry (incoming, mix);

        removeEntries (incoming, tovik::paramIdAttributeId, freeze.paramID);
    };
}

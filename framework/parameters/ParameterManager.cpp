#include "framework/parameters/ParameterManager.h"

#include "framework/parameters/NumberReader.h"
#include "resources/ProductConstants.h"

#include <cmath>
#include <set>
#include <vector>

namespace tovik
{

namespace
{
    // Stored text that reads as NaN or infinity ("nan", "inf") is no number either: like any other text that is
    // not a number it reads as 0, which the parameter's range then limits. Nothing non-finite reaches the host or
    // the engine.
    void replaceValuesThatAreNotFinite (juce::ValueTree& parameters)
    {
        for (auto child : parameters)
        {
            const auto* value = child.getPropertyPointer (paramValueAttributeId);

            if (value != nullptr && ! std::isfinite (NumberReader::read (*value)))
                child.setProperty (paramValueAttributeId, 0.0, nullptr);
        }
    }

    // JUCE's parameter state sets a parameter without an entry in the new tree to its default. A preset that does
    // not name a parameter (freeze and mixLock are never stored in presets) must leave it as it is: such entries
    // take the parameter's current value.
    void putKeptValues (juce::ValueTree& parameters, const juce::ValueTree& current, juce::AudioProcessorValueTreeState& state)
    {
        for (auto* parameter : state.processor.getParameters())
        {
            const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

            if (ranged == nullptr)
                continue;

            auto entry = parameters.getChildWithProperty (paramIdAttributeId, ranged->paramID);

            if (entry.isValid())
                continue;

            const auto value = current.getChildWithProperty (paramIdAttributeId, ranged->paramID).getProperty (paramValueAttributeId);

            if (value.isVoid())
                continue;

            entry = juce::ValueTree (paramElementId);
            entry.setProperty (paramIdAttributeId, ranged->paramID, nullptr);
            entry.setProperty (paramValueAttributeId, value, nullptr);
            parameters.appendChild (entry, nullptr);
        }
    }

    // A stored value beyond its parameter's range plays at the range's end; the prepared tree says so.
    void limitToRanges (juce::ValueTree& parameters, juce::AudioProcessorValueTreeState& state)
    {
        for (auto entry : parameters)
            if (auto* parameter = state.getParameter (entry.getProperty (paramIdAttributeId).toString()))
                entry.setProperty (paramValueAttributeId,
                                   static_cast<double> (parameter->getNormalisableRange().getRange().clipValue (
                                       NumberReader::readFloat (entry.getProperty (paramValueAttributeId)))),
                                   nullptr);
    }

    // The parameter state applies entries in the tree's order, which may put a value before its switch. A switch
    // can change how other values are held (tempo sync snaps the delay times to note values), so every switch takes
    // its new state before the values it governs arrive: each parameter then ends at the preset's value.
    void applySwitchesFirst (const juce::ValueTree& parameters, juce::AudioProcessorValueTreeState& state)
    {
        for (const auto& entry : parameters)
        {
            auto* parameter = state.getParameter (entry.getProperty (paramIdAttributeId).toString());

            if (parameter == nullptr || ! parameter->isBoolean())
                continue;

            const auto position = parameter->convertTo0to1 (NumberReader::readFloat (entry.getProperty (paramValueAttributeId)));

            if (position != parameter->getValue())
                parameter->setValueNotifyingHost (position);
        }
    }

    // JUCE's parameter state binds a parameter to its last entry and reads that entry's first "value"; a tree made
    // by ValueTree::fromXml can hold two (JUCE turns an attribute "base64:value" into a second one), and text that is
    // no number plays as 0 and is saved as it stood. So each parameter's first entry keeps
    // only the first of each property, its value becomes the number it plays (read by our number reader, never
    // JUCE's), and later entries for the same parameter go.
    void makeEntriesUnambiguous (juce::ValueTree& parameters, juce::AudioProcessorValueTreeState& state)
    {
        std::set<juce::String> seen;
        std::vector<int> repeated;

        for (int i = 0; i < parameters.getNumChildren(); ++i)
        {
            auto entry = parameters.getChild (i);
            const auto identifier = entry.getProperty (paramIdAttributeId).toString();

            if (state.getParameter (identifier) == nullptr)
                continue;

            if (! seen.insert (identifier).second)
            {
                repeated.push_back (i);
                continue;
            }

            auto number = NumberReader::readFloat (entry.getProperty (paramValueAttributeId));

            if (! std::isfinite (number))
                number = 0.0f;

            juce::NamedValueSet properties;

            for (int k = 0; k < entry.getNumProperties(); ++k)
            {
                const auto name = entry.getPropertyName (k);

                if (! properties.contains (name))
                    properties.set (name, entry.getProperty (name));
            }

            properties.set (paramValueAttributeId, static_cast<double> (number));
            entry.removeAllProperties (nullptr);

            for (const auto& property : properties)
                entry.setProperty (property.name, property.value, nullptr);
        }

        if (repeated.empty())
            return;

        // Rebuilt rather than removed one by one, which would take time in the square of a hostile tree's size.
        std::vector<juce::ValueTree> kept;
        size_t next = 0;

        for (int i = 0; i < parameters.getNumChildren(); ++i)
        {
            if (next < repeated.size() && repeated[next] == i)
                ++next;
            else
                kept.push_back (parameters.getChild (i));
        }

        parameters.removeAllChildren (nullptr);

        for (auto& child : kept)
            parameters.appendChild (child, nullptr);
    }

    // What a parameter plays for a stored value: the value held to its range and snapped to its steps.
    float valueThatPlays (const juce::RangedAudioParameter& parameter, const juce::ValueTree& entry)
    {
        const auto value = NumberReader::readFloat (entry.getProperty (paramValueAttributeId));
        return parameter.convertFrom0to1 (parameter.convertTo0to1 (value));
    }

    // Each entry then holds what its parameter will play: the value put through the parameter's range, with the
    // switches already in place (tempo sync snaps delay times). What is saved is then what plays.
    void storeTheValuesThatWillPlay (juce::ValueTree& parameters, juce::AudioProcessorValueTreeState& state)
    {
        for (auto entry : parameters)
            if (auto* parameter = state.getParameter (entry.getProperty (paramIdAttributeId).toString()))
                entry.setProperty (paramValueAttributeId, static_cast<double> (valueThatPlays (*parameter, entry)), nullptr);
    }
} // namespace

ParameterManager::ParameterManager (juce::AudioProcessor& processor)
    : productParameterSet (createProductParameterSet()),
      valueTreeState (processor, nullptr, parametersElementId, createParameterLayout (productParameterSet->getGroup()))
{
    ParameterGroup::setValueTreeState (productParameterSet->getGroup(), valueTreeState);
}

juce::AudioProcessorValueTreeState::ParameterLayout ParameterManager::createParameterLayout (ParameterGroup& group)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // The top-level group becomes no JUCE group: its entries go straight into the layout.
    for (auto& entry : group.entries)
    {
        if (entry.parameter != nullptr)
        {
            if (auto* external = dynamic_cast<ExternalParameterBase*> (entry.parameter))
                layout.add (external->createAudioParameter());
        }
        else if (entry.subgroup != nullptr)
        {
            layout.add (ParameterGroup::createAudioParameterGroup (*entry.subgroup));
        }
    }

    return layout;
}

juce::ValueTree ParameterManager::prepareIncomingPreset (const juce::ValueTree& presetTree)
{
    auto tree = presetTree.createCopy();
    const auto current = valueTreeState.copyState();

    if (onPresetStateLoading != nullptr)
        onPresetStateLoading (tree);

    auto parameters = tree.getChildWithName (parametersElementId);

    if (onPresetParametersLoading != nullptr)
        onPresetParametersLoading (parameters, current);

    if (parameters.isValid() && parameters.hasType (parametersElementId))
    {
        makeEntriesUnambiguous (parameters, valueTreeState);
        replaceValuesThatAreNotFinite (parameters);
        limitToRanges (parameters, valueTreeState);
        putKeptValues (parameters, current, valueTreeState);
    }

    return tree;
}

void ParameterManager::applyPresetState (const juce::ValueTree& presetTree)
{
    const ParameterEditLog::ScopedApplication applying (editLog);
    const auto applicationStart = editLog.makeMoment();
    keptPresetState = prepareIncomingPreset (presetTree);
    auto parameters = keptPresetState.getChildWithName (parametersElementId);

    // The parameter state must stay a "Parameters" tree: a preset without one leaves the values alone.
    if (parameters.isValid() && parameters.hasType (parametersElementId))
    {
        applySwitchesFirst (parameters, valueTreeState);
        storeTheValuesThatWillPlay (parameters, valueTreeState);

        // The parameter state goes in without a parent. The message thread writes the parameters' values into it
        // (under the parameter state's own lock, which replaceState takes too) and tells every tree above an entry
        // of the change; a parent here would be the previous kept preset tree, which the next load, on whatever
        // thread runs it, lets go of outside that lock while the message thread may be walking up through it.
        keptPresetState.removeChild (parameters, nullptr);
        valueTreeState.replaceState (parameters);

        // A host edit that arrived while this ran, after the values were read, is later than the preset.
        editLog.restoreEditsWrittenOverSince (applicationStart);
    }

    restoreComponentStates();
}

void ParameterManager::restoreComponentStates()
{
    for (auto* object : stateObjects)
    {
        const auto child = keptPresetState.getChildWithName (object->getStateIdentifier());

        if (child.isValid())
            object->restoreState (child);
    }
}

juce::ValueTree ParameterManager::createPresetState()
{
    juce::ValueTree tree (presetElementId);
    tree.setProperty (presetVersionAttributeId, presetVersion, nullptr);
    tree.appendChild (valueTreeState.copyState(), nullptr);

    if (onPresetParametersSaving != nullptr)
        onPresetParametersSaving (tree);

    return tree;
}

} // namespace tovik

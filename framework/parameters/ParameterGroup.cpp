/*
 * Walks a tree that owns nothing, depth first, to build the matching JUCE group tree or to pass
 * each parameter the manager's state or an editor's widget request. Every walk reads an entry the
 * same way: a set parameter wins, otherwise a set subgroup is entered, and an empty entry is
 * skipped.
 */
#include "framework/parameters/ParameterGroup.h"

namespace tovik
{

namespace
{
    // The same function object goes down each level, so it runs once per parameter in entry order;
    // a subgroup listed twice is visited twice.
    template <typename Function>
    void forEachParameter (ParameterGroup& group, Function&& function)
    {
        for (auto& entry : group.entries)
        {
            if (entry.parameter != nullptr)
                function (*entry.parameter);
            else if (entry.subgroup != nullptr)
                forEachParameter (*entry.subgroup, function);
        }
    }
} // namespace

ParameterGroup::ParameterGroup (juce::String groupIdentifier, juce::String groupName, std::vector<Entry> groupEntries)
    : identifier (std::move (groupIdentifier)),
      name (std::move (groupName)),
      entries (std::move (groupEntries))
{
}

std::unique_ptr<juce::AudioProcessorParameterGroup> ParameterGroup::createAudioParameterGroup (ParameterGroup& group)
{
    auto result = std::make_unique<juce::AudioProcessorParameterGroup> (group.identifier, group.name, "|");

    for (auto& entry : group.entries)
    {
        if (entry.parameter != nullptr)
        {
            // Only parameters the host sees add a JUCE child; other parameters stay in the tree
            // for the walks but are left out here.
            if (auto* external = dynamic_cast<ExternalParameterBase*> (entry.parameter))
                result->addChild (external->createAudioParameter());
        }
        else if (entry.subgroup != nullptr)
        {
            result->addChild (createAudioParameterGroup (*entry.subgroup));
        }
    }

    return result;
}

void ParameterGroup::setValueTreeState (ParameterGroup& group, juce::AudioProcessorValueTreeState& state)
{
    forEachParameter (group, [&state] (ParameterBase& parameter) { parameter.valueTreeState = &state; });
}

void createParameterComponents (ParameterGroup& group, EditorKey editor)
{
    forEachParameter (group, [editor] (ParameterBase& parameter) { parameter.createComponent (editor); });
}

void destroyParameterComponents (ParameterGroup& group, EditorKey editor)
{
    forEachParameter (group, [editor] (ParameterBase& parameter) { parameter.destroyComponent (editor); });
}

} // namespace tovik

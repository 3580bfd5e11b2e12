#pragma once

#include "framework/parameters/ParameterBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace tovik
{

//==============================================================================
/** A named tree of parameters. It owns nothing: whoever builds it keeps the parameters and subgroups alive. */
class ParameterGroup
{
public:
    /** One entry: a parameter or a subgroup (a parameter is taken when both are set; entries with neither are
        skipped). */
    struct Entry
    {
        ParameterBase* parameter = nullptr;
        ParameterGroup* subgroup = nullptr;
    };

    ParameterGroup (juce::String groupIdentifier, juce::String groupName, std::vector<Entry> groupEntries = {});

    /** Builds the JUCE group of a subgroup: its parameters' JUCE parameters and subgroups, separator "|". */
    [[nodiscard]] static std::unique_ptr<juce::AudioProcessorParameterGroup> createAudioParameterGroup (ParameterGroup& group);

    /** Points every parameter of the tree at the manager's parameter state. */
    static void setValueTreeState (ParameterGroup& group, juce::AudioProcessorValueTreeState& state);

    const juce::String identifier;
    const juce::String name;
    std::vector<Entry> entries;
};

/** Asks every parameter of the tree, depth first, to make its widget for the editor. Message thread. */
void createParameterComponents (ParameterGroup& group, EditorKey editor);

/** Asks every parameter of the tree, depth first, to destroy its widget for the editor. Message thread. */
void destroyParameterComponents (ParameterGroup& group, EditorKey editor);

} // namespace tovik

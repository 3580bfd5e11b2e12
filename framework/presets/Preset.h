#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>

namespace tovik
{

/** One preset: a name, where it comes from (factory or user) and, once loaded,
    the tree of its XML. A small value, copied freely; its text is parsed only
    when it is loaded. Copies share the state tree. */
class Preset
{
public:
    enum class Source : std::uint32_t
    {
        factory = 0,
        user = 1
    };

    /** A factory preset held in an embedded resource. */
    Preset (const char* resourceFileName, const char* resourceName);

    /** A user preset read from a file; juce::File() makes the empty user preset,
        which stands for no preset and cannot be loaded. */
    explicit Preset (const juce::File& file);

    /** A preset made from a parsed element, named as given or, with an empty
        name, after the element's own name attribute. */
    Preset (const juce::XmlElement& element, const juce::String& name);

    /** Makes sure the state is loaded; false when the text cannot be had, does
        not parse or is not a preset. */
    bool load();

    /** Fills the preset from a parsed element; false for null or a wrong root. */
    bool loadFromXml (const juce::XmlElement* element);

    bool isLoaded() const { return state.isValid(); }

    /** Presets are the same preset when their sources and names are equal. */
    bool isSamePresetAs (const Preset& other) const { return source == other.source && name == other.name; }

    juce::String name;
    juce::String version;
    juce::ValueTree state;
    Source source = Source::user;
    const char* resourceName = nullptr;
    juce::File file;
};

/** The key written for a source in presets and states: "factory" or "user". */
const juce::String& getSourceKey (Preset::Source source);

} // namespace tovik

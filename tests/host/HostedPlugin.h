#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace sylvane::test
{

/** The built Sylvane.vst3, loaded through JUCE's VST3 hosting as a DAW loads it. */
class HostedPlugin
{
public:
    static juce::File bundle() { return juce::File (SYLVANE_VST3_BUNDLE); }

    /** The descriptions the host's scan finds in the bundle. */
    static juce::OwnedArray<juce::PluginDescription> scan()
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, bundle().getFullPathName());
        return found;
    }

    /** A new instance, or null with the host's error message in error. */
    static std::unique_ptr<juce::AudioPluginInstance> create (double sampleRate, int blockSize, juce::String& error)
    {
        auto found = scan();

        if (found.isEmpty())
        {
            error = "no plug-in found in " + bundle().getFullPathName();
            return nullptr;
        }

        juce::AudioPluginFormatManager manager;
        manager.addFormat (new juce::VST3PluginFormat());
        return manager.createPluginInstance (*found[0], sampleRate, blockSize, error);
    }
};

} // namespace sylvane::test

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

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

/** A fresh instance of the built plug-in for each test, at 48 kHz and 512 samples. */
class HostedInstance : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::String error;
        plugin = HostedPlugin::create (48000.0, 512, error);
        ASSERT_NE (plugin, nullptr) << error;
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

} // namespace sylvane::test

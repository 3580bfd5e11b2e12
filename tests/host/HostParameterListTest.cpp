/*
 * Checks that the built plug-in, as a host loads it, exposes the parameters in the table in order,
 * followed by exactly two parameters of its wrapper. It also checks that host automation comes
 * back through the parameter's value and text, and that NaN or out-of-range values from the host
 * leave the audio finite. The table is the one source of order, identifiers, names and default
 * texts, and the tests index the parameter list by its positions.
 */
#include "host/HostedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using sylvane::test::HostedPlugin;

namespace
{
// One row of the host's parameter list: the string identifier, the display name, and the text
// shown at the parameter's default value.
struct HostedParameter
{
    const char* identifier;
    const char* name;
    const char* defaultText;
};

// As a host lists them, in order, with the text it shows at each parameter's own default.
const HostedParameter hostedParameters[] = {
    { "inWidth", "Input Width", "0.00%" },
    { "hiCut", "High Cut", "20.0 kHz" },
    { "loCut", "Low Cut", "20.0 Hz" },
    { "stages", "Stages", "24" },
    { "shape", "Shape", ".500" },
    { "distance", "Distance", "100%" },
    { "spread", "Spread", "100%" },
    { "sizeLink", "Distance/Spread Link", "On" },
    { "stereo", "Stereo", "100%" },
    { "inertia", "Inertia", "0.50" },
    { "fb", "Feedback", "0.00%" },
    { "fbPol", "Feedback Polarity", "Off" },
    { "xFb", "Cross-Feedback", "Off" },
    { "inf", "Infinite", "Off" },
    { "freeze", "Freeze", "Off" },
    { "predly", "Predelay", "50 ms" },
    { "dly", "Delay", "50 ms" },
    { "dlySync", "Delay Sync", "Off" },
    { "dlyLink", "Delay Link", "Off" },
    { "modRate", "Mod Rate", "1.00 Hz" },
    { "modDepth", "Mod Depth", "50.0%" },
    { "loGain", "Low Gain", "1.00" },
    { "midGain", "Mid Gain", "1.00" },
    { "hiGain", "High Gain", "1.00" },
    { "loFreq", "Low Freq", "300 Hz" },
    { "hiFreq", "High Freq", "3.00 kHz" },
    { "mix", "Mix", "50.0%" },
    { "mixLock", "Mix Lock", "Off" },
    { "outGain", "Output Gain", "0.00 dB" },
};

/** The VST3 parameter identifier JUCE's wrapper derives from a string identifier. */
juce::String vst3ParameterID (const char* identifier)
{
    // Masking off the top bit keeps the hash non-negative, so the decimal identifier never carries
    // a minus sign.
    const auto hash = static_cast<std::uint32_t> (juce::String (identifier).hashCode()) & 0x7fffffffu;
    return juce::String (hash);
}

using HostedParameters = sylvane::test::HostedInstance;
} // namespace

TEST_F (HostedParameters, HostSeesTheTwentyNineParametersThenTheWrappersOwn)
{
    const auto& parameters = plugin->getParameters();
    // Two more than the table: the wrapper appends its own parameters after the plug-in's, and
    // they are named below.
    ASSERT_EQ (parameters.size(), static_cast<int> (std::size (hostedParameters)) + 2);

    for (int i = 0; i < static_cast<int> (std::size (hostedParameters)); ++i)
    {
        const auto& expected = hostedParameters[i];
        auto* parameter = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);

        EXPECT_EQ (parameter->getParameterID(), vst3ParameterID (expected.identifier)) << expected.identifier;
        EXPECT_EQ (parameter->getName (100), juce::String (expected.name)) << i;
        EXPECT_TRUE (parameter->isAutomatable()) << expected.identifier;
        EXPECT_EQ (parameter->getText (parameter->getDefaultValue(), 128), juce::String (expected.defaultText)) << expected.identifier;
    }

    juce::StringArray wrappersOwn;

    for (int i = static_cast<int> (std::size (hostedParameters)); i < parameters.size(); ++i)
        wrappersOwn.add (parameters[i]->getName (100));

    // Sorting makes the comparison independent of the order in which the wrapper appends Bypass
    // and Program.
    wrappersOwn.sort (false);
    EXPECT_EQ (wrappersOwn, juce::StringArray ("Bypass", "Program"));
}

TEST_F (HostedParameters, AutomationReachesTheParameterAndItsText)
{
    plugin->prepareToPlay (48000.0, 512);
    // Indices follow the table: 26 is mix and 1 is hiCut.
    auto* mix = plugin->getParameters()[26];
    auto* hiCut = plugin->getParameters()[1];

    mix->setValueNotifyingHost (0.25f);
    hiCut->setValueNotifyingHost (0.5f);

    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    // One block runs after the changes, so the values are read back after the processor has had a
    // block to take them.
    plugin->processBlock (buffer, midi);

    EXPECT_FLOAT_EQ (mix->getValue(), 0.25f);
    EXPECT_EQ (mix->getCurrentValueAsText(), "25.0%");
    // The cut is logarithmic from 20 Hz to 20 kHz, so 0.5 gives 20 * 1000^0.5 ≈ 632 Hz.
    EXPECT_EQ (hiCut->getCurrentValueAsText(), "632 Hz");
    EXPECT_EQ (hiCut->getText (1.0f, 100), "20.0 kHz");
    // By the same mapping, 2.5 kHz is 125 times 20 Hz, which gives log2(125) / log2(1000) ≈ 0.699.
    EXPECT_NEAR (hiCut->getValueForText ("2.5 kHz"), std::log2 (125.0f) / std::log2 (1000.0f), 1.0e-5f);
    plugin->releaseResources();
}

TEST_F (HostedParameters, BadValuesFromTheHostNeverReachTheSound)
{
    plugin->prepareToPlay (48000.0, 512);
    // Index 28 is outGain, the table's last row.
    auto* outGain = plugin->getParameters()[28];

    // First a NaN, then a value above the normalised range of 0 to 1.
    outGain->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
    outGain->setValueNotifyingHost (7.0f);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    for (int block = 0; block < 20; ++block)
    {
        // The buffer is refilled with a sine each block because processing overwrites it in place.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, 0.25f * std::sin (0.03f * static_cast<float> (i + c)));

        plugin->processBlock (buffer, midi);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (c, i)));
    }

    EXPECT_FALSE (std::isnan (outGain->getValue()));
    // Text parsing must not turn "nan" or "inf" into a NaN either.
    EXPECT_FALSE (std::isnan (outGain->getValueForText ("nan")));
    EXPECT_FALSE (std::isnan (outGain->getValueForText ("inf")));
    plugin->releaseResources();
}

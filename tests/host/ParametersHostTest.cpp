/*
 * Checks the plug-in's 29 parameters through a hosted instance: their names and order, that each
 * is automatable, that the wrapper's Bypass follows them, and the text shown at a few defaults. A
 * second test measures the output RMS under Mix and Output Gain.
 */
#include "host/HostStateSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sylvane::test;

TEST (HostParameters, TheTwentyNineInCreationOrderWithTheirDefaults)
{
    juce::String error;
    auto plugin = HostedPlugin::create (48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;

    const char* names[] { "Input Width", "High Cut", "Low Cut", "Stages", "Shape", "Distance", "Spread",
                          "Distance/Spread Link", "Stereo", "Inertia", "Feedback", "Feedback Polarity", "Cross-Feedback",
                          "Infinite", "Freeze", "Predelay", "Delay", "Delay Sync", "Delay Link", "Mod Rate", "Mod Depth",
                          "Low Gain", "Mid Gain", "High Gain", "Low Freq", "High Freq", "Mix", "Mix Lock", "Output Gain" };

    const auto& parameters = plugin->getParameters();
    // The count is at least 29 rather than exactly 29, since the wrapper appends its own
    // parameters after index 28.
    ASSERT_GE (parameters.size(), 29);

    for (int i = 0; i < 29; ++i)
    {
        // Names are compared index by index, so reordering the creation list breaks this check.
        EXPECT_EQ (parameters[i]->getName (128), names[i]) << i;
        EXPECT_TRUE (parameters[i]->isAutomatable()) << names[i];
    }

    // The wrapper's own come after ours.
    juce::StringArray extra;
    for (int i = 29; i < parameters.size(); ++i)
        extra.add (parameters[i]->getName (128));
    EXPECT_TRUE (extra.contains ("Bypass"));

    // Texts at the parameters' own defaults (not the loaded preset's values).
    struct Text { const char* name; const char* text; };
    const Text texts[] { { "High Cut", "20.0 kHz" }, { "Stages", "24" }, { "Shape", ".500" }, { "Output Gain", "0.00 dB" },
                         { "Mix", "50.0%" }, { "Predelay", "50 ms" }, { "Mod Rate", "1.00 Hz" } };

    for (const auto& t : texts)
    {
        auto* parameter = findParameter (*plugin, t.name);
        ASSERT_NE (parameter, nullptr) << t.name;
        // getText formats a normalized value, here each parameter's own default; for example,
        // Stages at its default shows 24.
        EXPECT_EQ (parameter->getText (parameter->getDefaultValue(), 64), t.text) << t.name;
    }
}

TEST (HostParameters, MixAndOutputGainSetThroughTheHostChangeTheOutput)
{
    juce::String error;
    auto plugin = HostedPlugin::create (48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;

    auto* mix = findParameter (*plugin, "Mix");
    auto* gain = findParameter (*plugin, "Output Gain");
    auto* freeze = findParameter (*plugin, "Freeze");
    ASSERT_TRUE (mix != nullptr && gain != nullptr && freeze != nullptr);

    plugin->prepareToPlay (48000.0, 512);

    // Each call sets Mix and Output Gain, then runs 20 blocks of a continuous 0.2-amplitude sine.
    // It returns channel 0's RMS over the last 10 blocks, 5120 samples; at 48 kHz the first 10
    // blocks span about 107 ms.
    const auto rmsWith = [&] (float mixValue, float gainValue)
    {
        mix->setValueNotifyingHost (mixValue);
        gain->setValueNotifyingHost (gainValue);

        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        double sum = 0.0;
        int phase = 0;

        // Past the 50 ms ramps, then measure.
        for (int block = 0; block < 20; ++block)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (c, i, 0.2f * std::sin (0.05f * static_cast<float> (phase + i)));

            phase += 512;
            // processBlock writes into the buffer in place, so the buffer is refilled with the
            // sine before each block.
            plugin->processBlock (buffer, midi);

            if (block >= 10)
                for (int i = 0; i < 512; ++i)
                    sum += static_cast<double> (buffer.getSample (0, i)) * static_cast<double> (buffer.getSample (0, i));
        }

        return std::sqrt (sum / (10 * 512));
    };

    // Freeze shuts the input off from the wet path, so mix alone decides whether the dry signal is heard.
    freeze->setValueNotifyingHost (1.0f);
    const auto dryOnly = rmsWith (0.0f, gain->getDefaultValue());
    const auto wetOnly = rmsWith (1.0f, gain->getDefaultValue());
    // A value of 0.0 puts Output Gain at the bottom of its normalized range.
    const auto quiet = rmsWith (0.0f, 0.0f);

    // The expected dry RMS is 0.2/sqrt(2), about 0.141. The quiet bound of 0.002 times that sits
    // above the 0.001 ratio that -60 dB gives.
    EXPECT_NEAR (dryOnly, 0.2 / std::sqrt (2.0), 0.01);
    EXPECT_LT (wetOnly, dryOnly * 0.5);
    EXPECT_LT (quiet, dryOnly * 0.002) << "-60 dB at the bottom of the range";
}

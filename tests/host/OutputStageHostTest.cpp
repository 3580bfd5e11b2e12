/*
 * Hosts the plug-in at 48 kHz with 512-sample blocks and measures the output RMS for three
 * settings of Mix and Output Gain, with Freeze on throughout.
 */
#include "host/HostStateSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sylvane::test;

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

    // Sets both parameters and feeds 20 blocks of a continuous 0.2-amplitude sine to both
    // channels. It returns the RMS of channel 0 over the last 10 blocks, which is 5120 samples.
    // The first 10 blocks, about 107 ms, are left unmeasured.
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
    const auto quiet = rmsWith (0.0f, 0.0f);

    // A dry sine of amplitude 0.2 has an RMS of 0.2/sqrt(2), about 0.141. The quiet bound of 0.002
    // times that leaves headroom above the 0.001 ratio that -60 dB gives.
    EXPECT_NEAR (dryOnly, 0.2 / std::sqrt (2.0), 0.01);
    EXPECT_LT (wetOnly, dryOnly * 0.5);
    EXPECT_LT (quiet, dryOnly * 0.002) << "-60 dB at the bottom of the range";
}

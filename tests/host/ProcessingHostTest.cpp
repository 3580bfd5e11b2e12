/*
 * Uses an instance from the HostedInstance fixture to check its bus layout rules, its tail length,
 * its stereo processing and the Bypass the wrapper adds.
 */
#include "host/HostedPlugin.h"
#include "support/BusLayouts.h"

#include <gtest/gtest.h>

#include <cmath>

using sylvane::test::HostedInstance;
using sylvane::test::layout;

TEST_F (HostedInstance, OneStereoBusEachWayAndTheBusRule)
{
    EXPECT_EQ (plugin->getBusCount (true), 1);
    EXPECT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (plugin->getMainBusNumOutputChannels(), 2);
    EXPECT_EQ (plugin->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (plugin->getBus (false, 0)->getName(), "Output");
    EXPECT_FALSE (plugin->acceptsMidi());

    using Set = juce::AudioChannelSet;
    // Both accepted pairs have stereo as their second set. Mono is rejected as the second set, and
    // 5.1 is rejected as the first.
    EXPECT_TRUE (plugin->checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo())));
    EXPECT_TRUE (plugin->checkBusesLayoutSupported (layout (Set::mono(), Set::stereo())));
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (layout (Set::mono(), Set::mono())));
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (layout (Set::stereo(), Set::mono())));
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (layout (Set::create5point1(), Set::stereo())));
}

TEST_F (HostedInstance, ReportsAnInfiniteTail)
{
    plugin->prepareToPlay (48000.0, 512);
    // The tail is read after prepareToPlay, and resources are released afterwards, in the order a
    // host calls them.
    EXPECT_TRUE (std::isinf (plugin->getTailLengthSeconds()));
    plugin->releaseResources();
}

TEST_F (HostedInstance, ProcessesStereoAudio)
{
    plugin->prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    double energy = 0.0;
    int phase = 0;

    // Runs 40 blocks of a 0.25-amplitude sine, with channel 1 offset by one radian. The input's
    // energy is about 40 × 1024 × 0.03125 = 1280, so the bound of 100 asks that about 8% of it
    // remain.
    for (int block = 0; block < 40; ++block)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, 0.25f * std::sin (0.02f * static_cast<float> (phase + i) + static_cast<float> (c)));

        phase += 512;
        plugin->processBlock (buffer, midi);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
            {
                const auto s = buffer.getSample (c, i);
                // Every sample must be finite and within the fixed peak bound; ASSERT stops the
                // test at the first sample that is not.
                ASSERT_TRUE (std::isfinite (s));
                ASSERT_LE (std::abs (s), 1.9952623f);
                energy += static_cast<double> (s) * static_cast<double> (s);
            }
    }

    EXPECT_GT (energy, 100.0) << "the plug-in passes audio through";
    plugin->releaseResources();
}

TEST_F (HostedInstance, WrapperAddsBypass)
{
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getName (64), "Bypass");
}

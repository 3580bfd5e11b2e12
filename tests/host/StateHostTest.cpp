/*
 * Drives the plug-in through a JUCE host instance to check its factory programs, program
 * selection, a full save and restore into a fresh instance, and how it handles damaged state. Each
 * test makes its own instance with createPlugin. Values are compared by the text the host shows
 * for them, read through valuesOf, so switches and the stage count are matched by meaning rather
 * than by raw normalised values.
 */
#include "host/HostStateSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sylvane::test;

namespace
{
// As the host shows them: switches and the stage count are compared by what they mean.
juce::StringArray textsOf (juce::AudioPluginInstance& plugin) { return valuesOf (plugin).texts; }
} // namespace

TEST (HostPrograms, TheFactoryPresetsInResourceOrder)
{
    auto plugin = createPlugin();
    ASSERT_NE (plugin, nullptr);

    // The factory programs number 29; index 16 is checked again by the save test below.
    ASSERT_EQ (plugin->getNumPrograms(), 29);
    EXPECT_EQ (plugin->getProgramName (0), "Animated Atmosphere");
    EXPECT_EQ (plugin->getProgramName (16), "Moving Resonances (Out of Phase)");
    EXPECT_EQ (plugin->getProgramName (28), "Wobbly Flicker");
    EXPECT_EQ (plugin->getCurrentProgram(), 0);
    EXPECT_NE (findParameter (*plugin, "Program"), nullptr);
}

TEST (HostPrograms, SelectingAProgramLoadsItsPreset)
{
    auto plugin = createPlugin();
    ASSERT_NE (plugin, nullptr);

    auto* mix = findParameter (*plugin, "Mix");
    auto* stages = findParameter (*plugin, "Stages");
    ASSERT_NE (mix, nullptr);
    ASSERT_NE (stages, nullptr);

    // "Mist" stores more stages than there are: it lands on the last.
    int mist = -1;
    // No break, so if several programs share the name, the last match wins.
    for (int i = 0; i < plugin->getNumPrograms(); ++i)
        if (plugin->getProgramName (i) == "Mist")
            mist = i;
    ASSERT_GE (mist, 0);

    // Stages starts at the bottom of its range, so reaching 1.0 can only come from the program
    // change.
    stages->setValueNotifyingHost (0.0f);
    plugin->setCurrentProgram (mist);

    // Polls until Stages reaches normalised 1.0 and prints its text if it never does; at that
    // value the text reads "24", the top stage count.
    EXPECT_TRUE (waitFor ([&] { return stages->getValue() == 1.0f; })) << stages->getCurrentValueAsText();
    EXPECT_EQ (stages->getCurrentValueAsText(), "24");

    EXPECT_EQ (currentPresetName (*plugin), "Mist");
}

TEST (HostState, EverythingSurvivesASaveAndARestoreIntoANewInstance)
{
    auto original = createPlugin();
    ASSERT_NE (original, nullptr);

    original->setCurrentProgram (16);
    ASSERT_TRUE (waitForPreset (*original, "Moving Resonances (Out of Phase)"));

    auto& parameters = original->getParameters();
    // Gives the first 29 parameters distinct values that wrap at 1: i=0 gives 0.23, i=1 gives
    // 0.40, and i=5 gives fmod(1.08, 1) = 0.08.
    for (int i = 0; i < 29; ++i)
        parameters[i]->setValueNotifyingHost (std::fmod (0.23f + 0.17f * static_cast<float> (i), 1.0f));

    // Freeze and Mix Lock are set after the loop, so the saved settings must hold "1" for both
    // whatever the loop wrote.
    findParameter (*original, "Freeze")->setValueNotifyingHost (1.0f);
    findParameter (*original, "Mix Lock")->setValueNotifyingHost (1.0f);

    juce::MemoryBlock saved;
    original->getStateInformation (saved);

    // Unwraps the plug-in's own XML from the host's saved block; it must carry the preset name,
    // its factory source and the settings.
    const auto inner = pluginStateInside (saved);
    ASSERT_NE (inner, nullptr);
    EXPECT_TRUE (inner->hasTagName ("SylvaneState"));
    EXPECT_EQ (inner->getChildByName ("SylvanePreset")->getStringAttribute ("name"), "Moving Resonances (Out of Phase)");
    EXPECT_EQ (inner->getChildByName ("SylvanePreset")->getStringAttribute ("source"), "factory");
    auto* settings = inner->getChildByName ("SylvaneSettings");
    ASSERT_NE (settings, nullptr);
    EXPECT_EQ (settings->getChildByAttribute ("id", "freeze")->getStringAttribute ("value"), "1");
    EXPECT_EQ (settings->getChildByAttribute ("id", "mixLock")->getStringAttribute ("value"), "1");

    auto restored = createPlugin();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));

    // Both instances are compared by the display text of the first 29 parameters.
    const auto expected = textsOf (*original);
    const auto actual = textsOf (*restored);
    ASSERT_EQ (actual.size(), expected.size());

    for (int i = 0; i < 29; ++i)
        EXPECT_EQ (actual[i], expected[i]);

    // Saves the restored instance again, so the preset name and Freeze must survive a second round
    // trip.
    const auto again = pluginStateInside ([&] { juce::MemoryBlock b; restored->getStateInformation (b); return b; }());
    ASSERT_NE (again, nullptr);
    EXPECT_EQ (again->getChildByName ("SylvanePreset")->getStringAttribute ("name"), "Moving Resonances (Out of Phase)");
    EXPECT_EQ (again->getChildByName ("SylvaneSettings")->getChildByAttribute ("id", "freeze")->getStringAttribute ("value"), "1");
}

TEST (HostState, GarbageEmptyOrTruncatedStatesChangeNothing)
{
    auto plugin = createPlugin();
    ASSERT_NE (plugin, nullptr);
    findParameter (*plugin, "Feedback")->setValueNotifyingHost (0.42f);

    juce::MemoryBlock good;
    plugin->getStateInformation (good);
    const auto before = textsOf (*plugin);

    // Takes the raw component bytes out of the host's base64 IComponent element, so they can be
    // cut or replaced below.
    juce::MemoryBlock componentBytes;
    if (auto outer = juce::AudioProcessor::getXmlFromBinary (good.getData(), static_cast<int> (good.getSize())))
        componentBytes.fromBase64Encoding (outer->getChildByName ("IComponent")->getAllSubText());

    // A fixed seed makes the noise the same on every run.
    juce::Random random (1234);
    juce::MemoryBlock noise (4096);
    random.fillBitsRandomly (noise.getData(), noise.getSize());

    // Four bad component states: empty, the first third, only 9 bytes, and 4096 random bytes.
    const juce::MemoryBlock componentStates[] {
        {},
        juce::MemoryBlock (componentBytes.getData(), componentBytes.getSize() / 3),
        juce::MemoryBlock (componentBytes.getData(), 9),
        noise,
    };

    for (const auto& bytes : componentStates)
    {
        const auto hostState = hostStateWithComponentBytes (bytes);
        plugin->setStateInformation (hostState.getData(), static_cast<int> (hostState.getSize()));
        // The lists are joined so that a failure prints them whole, with the byte count naming the
        // case that failed.
        EXPECT_EQ (textsOf (*plugin).joinIntoString ("\n"), before.joinIntoString ("\n")) << bytes.getSize();
    }

    // Noise, then a null pointer with size zero, are passed as the whole host state rather than
    // inside it.
    plugin->setStateInformation (noise.getData(), static_cast<int> (noise.getSize()));
    plugin->setStateInformation (nullptr, 0);
    EXPECT_EQ (textsOf (*plugin).joinIntoString ("\n"), before.joinIntoString ("\n"));

    // And it still works.
    plugin->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    // A single unit impulse on channel 0; the output must still be finite after all the failed
    // restores.
    buffer.setSample (0, 0, 1.0f);
    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi);
    EXPECT_TRUE (std::isfinite (buffer.getMagnitude (0, 512)));
}

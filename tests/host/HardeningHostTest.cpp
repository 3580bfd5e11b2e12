// Faults a demanding host and damaged inputs found, replayed through the built bundle.

#include "host/HostStateSupport.h"
#include "support/HostileInputs.h"
#include "support/SavedState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace sylvane::test;

namespace
{
/** The component's own bytes (ours, then the wrapper's private data) inside a JUCE host's state. */
juce::MemoryBlock componentBytesOf (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock bytes;

    if (auto outer = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize())))
        if (auto* component = outer->getChildByName ("IComponent"))
            bytes.fromBase64Encoding (component->getAllSubText());

    return bytes;
}

} // namespace

// As pluginval's state test does in its randomised order: random values for every parameter and a random program,
// save, other random values and another program change, restore. The restore must win over both program changes,
// and the host must see the saved program again. What the saved state holds is what it gives a fresh instance: the
// plug-in's own message thread may load the first program before or after the save, which the host's cached
// values do not tell.
TEST (HostHardening, RandomisedStateRoundTripsHoldOverAHundredSeeds)
{
    auto plugin = createPlugin();
    auto reference = createPlugin();
    ASSERT_NE (plugin, nullptr);
    ASSERT_NE (reference, nullptr);
    auto* program = findParameter (*plugin, "Program");
    ASSERT_NE (program, nullptr);

    auto randomise = [&] (juce::Random& random)
    {
        for (auto* parameter : plugin->getParameters())
            if (parameter != program)
                parameter->setValueNotifyingHost (random.nextFloat());

        plugin->setCurrentProgram (random.nextInt (plugin->getNumPrograms()));
    };

    auto pump = [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); };

    for (int seed = 0; seed < 100; ++seed)
    {
        juce::Random random (seed);
        randomise (random);

        // Half the seeds let the program's load run before the save, half save with it still pending.
        if (seed % 2 == 1)
            pump();

        const auto saved = stateOf (*plugin);

        randomise (random);
        restore (*plugin, saved);
        pump();

        restore (*reference, saved);
        pump();

        const auto inner = pluginStateInside (saved);
        ASSERT_NE (inner, nullptr);
        EXPECT_EQ (plugin->getCurrentProgram(), inner->getIntAttribute ("program", -1)) << "seed " << seed;
        EXPECT_EQ (reference->getCurrentProgram(), plugin->getCurrentProgram()) << "seed " << seed;
        EXPECT_EQ (describe (*plugin, valuesOf (*reference)), juce::String()) << "seed " << seed;
    }
}

// JUCE's wrapper reads the size of its private data from the end of the component state and used to trust it.
TEST (HostHardening, AComponentStateClaimingMorePrivateDataThanItHoldsIsIgnored)
{
    auto plugin = createPlugin();
    ASSERT_NE (plugin, nullptr);
    findParameter (*plugin, "Feedback")->setValueNotifyingHost (0.42f);
    const auto before = valuesOf (*plugin);

    const auto bytes = componentBytesOf (stateOf (*plugin));
    const auto identifier = juce::String ("JUCEPrivateData");
    const auto identifierSize = static_cast<size_t> (identifier.length());
    ASSERT_GT (bytes.getSize(), identifierSize + 8);
    ASSERT_EQ (std::memcmp (static_cast<const char*> (bytes.getData()) + bytes.getSize() - identifierSize, identifier.toRawUTF8(), identifierSize), 0);

    for (const juce::uint64 claimed : { (juce::uint64) 1048576, (juce::uint64) bytes.getSize(), ~(juce::uint64) 0 })
    {
        auto damaged = bytes;
        const auto size = juce::ByteOrder::swapIfBigEndian (claimed);
        damaged.copyFrom (&size, static_cast<int> (bytes.getSize() - identifierSize - 8), 8);

        findParameter (*plugin, "Feedback")->setValueNotifyingHost (0.42f);
        restore (*plugin, hostStateWithComponentBytes (damaged));
        EXPECT_EQ (describe (*plugin, before), juce::String()) << claimed;
    }

    // The trailer itself, cut short to bytes that are not UTF-8.
    auto cut = bytes;
    cut.setSize (bytes.getSize() - 3);
    cut.append ("\xf0\xf0\xf0", 3);
    restore (*plugin, hostStateWithComponentBytes (cut));

    // A good state still restores.
    const auto good = stateOf (*plugin);
    findParameter (*plugin, "Feedback")->setValueNotifyingHost (0.9f);
    restore (*plugin, good);
    EXPECT_NEAR (findParameter (*plugin, "Feedback")->getValue(), 0.42f, 1.0e-5f);
}

TEST (HostHardening, DamagedStatesFromTheReproducersChangeNothing)
{
    auto plugin = createPlugin();
    ASSERT_NE (plugin, nullptr);
    findParameter (*plugin, "Feedback")->setValueNotifyingHost (0.42f);
    const auto before = valuesOf (*plugin);

    for (const auto* name : { "state_hang_min.bin", "state_xml_oob_read_1.bin", "state_invalid_utf8_mix_value.bin" })
    {
        restore (*plugin, hostStateWithComponentBytes (binaryXmlBlock (hostileStateText (name))));
        EXPECT_EQ (describe (*plugin, before), juce::String()) << name;
    }

    // Two value attributes: the instance saves the value it plays.
    restore (*plugin, hostStateWithComponentBytes (binaryXmlBlock (hostileStateText ("state_duplicate_value_attribute.bin"))));
    const auto inner = pluginStateInside (stateOf (*plugin));
    ASSERT_NE (inner, nullptr);
    auto* mix = inner->getChildByName ("SylvanePreset")->getChildByName ("Parameters")->getChildByAttribute ("id", "mix");
    ASSERT_NE (mix, nullptr);
    EXPECT_NEAR (mix->getDoubleAttribute ("value"), 0.9, 1.0e-6);
    EXPECT_EQ (findParameter (*plugin, "Mix")->getCurrentValueAsText(), "90.0%");
}

// The settings file is read when the first instance is made: a damaged one must not stop that.
TEST (HostHardening, ADamagedSettingsFileGivesTheDefaults)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userMusicDirectory).getChildFile ("Veltrona/Sylvane/Settings");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (hostileInput ("user_settings_xml_oob_read.settings").copyFileTo (folder.getChildFile ("user.settings")));

    auto plugin = createPlugin();
    ASSERT_NE (plugin, nullptr);

    const auto inner = pluginStateInside (stateOf (*plugin));
    ASSERT_NE (inner, nullptr);
    auto* settings = inner->getChildByName ("SylvaneSettings");
    ASSERT_NE (settings, nullptr);
    EXPECT_EQ (settings->getChildByAttribute ("id", "scheme")->getStringAttribute ("value"), "0");
    EXPECT_EQ (settings->getChildByAttribute ("id", "tooltips")->getStringAttribute ("value"), "1");
}

TEST (HostHardening, TextWithAnAbsurdExponentIsNoNumber)
{
    auto plugin = createPlugin();
    ASSERT_NE (plugin, nullptr);
    auto* mix = findParameter (*plugin, "Mix");
    ASSERT_NE (mix, nullptr);
    EXPECT_EQ (mix->getValueForText ("607e9808000450%"), 0.0f);
    EXPECT_NEAR (mix->getValueForText ("5e1%"), 0.5f, 1.0e-6f);
}

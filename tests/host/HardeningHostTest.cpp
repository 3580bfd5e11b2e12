// Faults a demanding host and damaged inputs found, replayed through the built bundle.

#include "host/HostStateSupport.h"
#include "support/HostileInputs.h"
#include "support/SavedState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>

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

    // Text that hung or misled JUCE's XML reader, and repeated attributes, which no conforming reader accepts.
    for (const auto* name : { "state_hang_min.bin", "state_xml_oob_read_1.bin", "state_invalid_utf8_mix_value.bin",
                              "state_xml_hang_pi_after_broken_start_tag.bin", "state_duplicate_value_attribute.bin",
                              "state_duplicate_id_attribute_mix_saved_differs_from_played.bin" })
    {
        restore (*plugin, hostStateWithComponentBytes (binaryXmlBlock (hostileStateText (name))));
        EXPECT_EQ (describe (*plugin, before), juce::String()) << name;
    }
}

namespace
{
/** The bytes of a literal, zeros inside included. */
template <size_t N>
std::string raw (const char (&bytes)[N])
{
    return std::string (bytes, N - 1);
}

/** The component's bytes with the wrapper's private data replaced, trailer and all. */
juce::MemoryBlock withPrivateData (const juce::MemoryBlock& componentBytes, const juce::MemoryBlock& privateData)
{
    const size_t identifierSize = std::strlen ("JUCEPrivateData");
    const auto* bytes = static_cast<const char*> (componentBytes.getData());
    juce::uint64 oldSize = 0;
    std::memcpy (&oldSize, bytes + componentBytes.getSize() - identifierSize - 8, 8);
    oldSize = juce::ByteOrder::swapIfBigEndian (oldSize);

    juce::MemoryOutputStream out;
    out.write (bytes, componentBytes.getSize() - identifierSize - 8 - static_cast<size_t> (oldSize) - 8);
    out.writeInt64 (0);
    out.write (privateData.getData(), privateData.getSize());
    out.writeInt64 (static_cast<juce::int64> (privateData.getSize()));
    out.write ("JUCEPrivateData", identifierSize);
    return out.getMemoryBlock();
}
} // namespace

// The wrapper's own data (the bypass state) goes through JUCE's binary ValueTree reader, which trusts its counts and
// nesting. Data that would overflow its stack or make it reserve or loop for billions of entries is ignored; the
// plug-in's own state beside it still loads, and good data still brings the bypass back.
TEST (HostHardening, DamagedPrivateDataIsIgnoredAndTheStateStillLoads)
{
    auto plugin = createPlugin();
    ASSERT_NE (plugin, nullptr);
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);

    findParameter (*plugin, "Feedback")->setValueNotifyingHost (0.42f);
    bypass->setValueNotifyingHost (1.0f);
    const auto bytes = componentBytesOf (stateOf (*plugin));
    const auto wanted = valuesOf (*plugin);

    std::string deep;
    for (int i = 0; i < 200000; ++i)
        deep += raw ("a\0\0\1\1");
    deep += raw ("a\0\0\0");

    const std::pair<const char*, std::string> damaged[] {
        { "200,000 nested children", deep },
        { "2^31 - 1 children", raw ("JUCEPrivateData\0\1\1Bypass\0\1\1\2\4\xff\xff\xff\x7f") },
        { "an array of 2^31 - 1 entries", raw ("JUCEPrivateData\0\1\1Bypass\0\1\2\7\4\xff\xff\xff\x7f\0") },
        { "a string of 2^31 - 1 bytes", raw ("JUCEPrivateData\0\1\1Bypass\0\4\xff\xff\xff\x7f\5") },
        // The wrapper turns the value into a bool by reading it as an int, which negates the smallest int.
        { "Bypass as text reading as the smallest int", raw ("JUCEPrivateData\0\1\1Bypass\0\1\x0d\5-2147483648\0\0") },
    };

    for (const auto& [what, data] : damaged)
    {
        findParameter (*plugin, "Feedback")->setValueNotifyingHost (0.1f);
        bypass->setValueNotifyingHost (0.0f);
        restore (*plugin, hostStateWithComponentBytes (withPrivateData (bytes, juce::MemoryBlock (data.data(), data.size()))));
        EXPECT_NEAR (findParameter (*plugin, "Feedback")->getValue(), 0.42f, 1.0e-5f) << what;
        EXPECT_EQ (bypass->getValue(), 0.0f) << what << ": the damaged data brings no bypass";
    }

    auto fresh = createPlugin();
    ASSERT_NE (fresh, nullptr);
    restore (*fresh, hostStateWithComponentBytes (bytes));
    EXPECT_EQ (describe (*fresh, wanted), juce::String());
    EXPECT_EQ (fresh->getBypassParameter()->getValue(), 1.0f);
}

// JUCE's tree reader decodes an attribute named "base64:..." as binary data, sizing its buffer from the digits before
// the first dot: "-1." threw std::bad_alloc out of the restore and took the host down, "1.AAAA..." wrote past a
// one-byte buffer. The attribute is left out wherever it stands; the rest of the state loads, and the instance
// goes on saving and restoring.
TEST (HostHardening, AttributesJuceWouldDecodeAsBinaryLeaveTheRestOfTheState)
{
    const juce::String state ("<SylvaneState><SylvanePreset name=\"Kept\" source=\"user\"><Parameters><PARAM id=\"fb\" value=\"0.61\"/>"
                              "<PARAM id=\"mix\" value=\"0.35\"/></Parameters></SylvanePreset><SylvaneSettings><Setting id=\"mixLock\" value=\"1\"/>"
                              "</SylvaneSettings></SylvaneState>");

    auto reference = createPlugin();
    auto plugin = createPlugin();
    ASSERT_NE (reference, nullptr);
    ASSERT_NE (plugin, nullptr);
    restore (*reference, hostStateWithComponentBytes (binaryXmlBlock (state)));
    const auto wanted = valuesOf (*reference);
    ASSERT_EQ (currentPresetName (*reference), "Kept");

    for (const auto* value : { "-1.", "3000000000.", "-2147483648.", "1.AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA" })
    {
        for (const auto* place : { "<PARAM id=\"fb\"", "<SylvanePreset", "<Setting id=\"mixLock\"", "<SylvaneState" })
        {
            const auto what = juce::String (place) + " " + value;
            findParameter (*plugin, "Feedback")->setValueNotifyingHost (0.1f);
            restore (*plugin, hostStateWithComponentBytes (binaryXmlBlock (state.replace (place, juce::String (place) + " base64:value=\"" + value + "\""))));
            EXPECT_EQ (describe (*plugin, wanted), juce::String()) << what;
            EXPECT_EQ (currentPresetName (*plugin), "Kept") << what;

            auto reopened = createPlugin();
            ASSERT_NE (reopened, nullptr);
            restore (*reopened, stateOf (*plugin));
            EXPECT_EQ (describe (*reopened, wanted), juce::String()) << what;
        }
    }
}

// Every damaged input of a kind a host hands over, replayed through the bundle: the instance comes through, and
// whatever it accepted saves and opens again in a fresh instance to the same values.
TEST (HostHardening, EveryDamagedInputReplaysThroughTheBundle)
{
    const auto files = allHostileInputs();
    ASSERT_FALSE (files.isEmpty());
    auto plugin = createPlugin();
    ASSERT_NE (plugin, nullptr);

    for (const auto& file : files)
    {
        const auto name = file.getFileName();

        if (isHostileInputOfKind (file, "state_") || isHostileInputOfKind (file, "vst3_"))
        {
            restore (*plugin, hostStateWithComponentBytes (componentStateOf (file)));
            const auto saved = stateOf (*plugin);
            auto reopened = createPlugin();
            ASSERT_NE (reopened, nullptr);
            restore (*reopened, saved);
            EXPECT_EQ (describe (*reopened, valuesOf (*plugin)), juce::String()) << name;
        }

        if (isHostileInputOfKind (file, "units_"))
        {
            const auto text = file.loadFileAsString();

            // Ours; the wrapper's own Bypass and Program are read by the host's side of JUCE.
            for (auto* parameter : plugin->getParameters())
            {
                if (parameter == plugin->getBypassParameter() || parameter == findParameter (*plugin, "Program"))
                    continue;

                const auto position = parameter->getValueForText (text);
                EXPECT_TRUE (std::isfinite (position) && position >= 0.0f && position <= 1.0f) << name << ": " << parameter->getName (64);
            }
        }
    }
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

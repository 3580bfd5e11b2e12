// The damaged inputs of tests/data/hostile-inputs, and variants of them, replayed through the processor the way a
// host, a preset file and the settings file hand them over.

#include "framework/parameters/SettingsFile.h"
#include "support/HostileInputs.h"
#include "support/PresetTestSupport.h"
#include "support/SavedState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace sylvane::test;

namespace
{
/** Every parameter the saved state names must be saved as the value it plays. */
void expectSavedIsPlayed (VerbAudioProcessor& processor, const juce::String& context)
{
    const auto block = stateOf (processor);
    const auto state = juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
    ASSERT_NE (state, nullptr);
    const auto* parameters = state->getChildByName ("SylvanePreset")->getChildByName ("Parameters");
    ASSERT_NE (parameters, nullptr);

    int entries = 0;

    for (auto* entry : parameters->getChildIterator())
    {
        const auto id = entry->getStringAttribute ("id");
        EXPECT_EQ (parameters->getChildByAttribute ("id", id), entry) << context << ": " << id << " saved twice";
        EXPECT_FLOAT_EQ (static_cast<float> (entry->getDoubleAttribute ("value")), plainValue (processor, id)) << context << ": " << id;
        ++entries;
    }

    EXPECT_EQ (entries, 27) << context;
}
} // namespace

TEST (HostileInputs, StatesThatTripJucesReaderAreIgnored)
{
    VerbAudioProcessor processor;
    setPlainValue (processor, "fb", 0.42f);
    const auto before = stateOf (processor);

    std::vector<std::pair<juce::String, juce::MemoryBlock>> states;

    for (const auto* name : { "state_hang_min.bin", "state_xml_oob_read_1.bin", "state_invalid_utf8_mix_value.bin" })
        states.emplace_back (name, binaryXmlBlock (hostileStateText (name)));

    // Variants of each class inside an otherwise good state.
    auto good = juce::String::fromUTF8 (static_cast<const char*> (before.getData()) + 8);
    states.emplace_back ("processing instruction before the settings",
                         binaryXmlBlock (good.replace ("<SylvaneSettings>", "<?x?>\r=\"P<SylvaneSettings>")));
    states.emplace_back ("invalid byte in a name", binaryXmlBlock (good.replace ("Animated", "Anim\xff" "ated")));
    states.emplace_back ("reference past the end", binaryXmlBlock (good.upToLastOccurrenceOf ("value=\"", true, false) + "&#x"));

    for (const auto& [what, block] : states)
    {
        restore (processor, block);
        EXPECT_EQ (stateOf (processor), before) << what;
    }
}

TEST (HostileInputs, WhatPlaysIsWhatIsSaved)
{
    VerbAudioProcessor processor;

    restore (processor, binaryXmlBlock (hostileStateText ("state_duplicate_value_attribute.bin")));
    EXPECT_FLOAT_EQ (plainValue (processor, "mix"), 0.9f) << "the first value plays, as JUCE reads it";
    expectSavedIsPlayed (processor, "two value attributes");

    // Variants: a second entry for one parameter, text that is no number, a value outside the range, an exponent
    // JUCE's number reader would overflow on, and infinity.
    const struct
    {
        const char* what;
        const char* entries;
        const char* parameter;
        float plays;
    } cases[] {
        { "second entry", R"(<PARAM id="fb" value="0.3"/><PARAM id="fb" value="0.8"/>)", "fb", 0.3f },
        { "no number", R"(<PARAM id="mix" value="abc"/>)", "mix", 0.0f },
        { "beyond the range", R"(<PARAM id="mix" value="5"/>)", "mix", 1.0f },
        { "absurd exponent", R"(<PARAM id="mix" value="607e9808000450"/>)", "mix", 0.0f },
        { "infinity", R"(<PARAM id="mix" value="inf"/>)", "mix", 0.0f },
        { "two ids", R"(<PARAM id="fb" id="mix" value="0.6"/>)", "fb", 0.6f },
    };

    for (const auto& c : cases)
    {
        setPlainValue (processor, "mix", 0.5f);
        setPlainValue (processor, "fb", 0.5f);
        restore (processor, binaryXmlBlock (juce::String ("<SylvaneState><SylvanePreset name=\"x\"><Parameters>") + c.entries
                                            + "</Parameters></SylvanePreset></SylvaneState>"));
        EXPECT_NEAR (plainValue (processor, c.parameter), c.plays, 1.0e-6f) << c.what;
        expectSavedIsPlayed (processor, c.what);
    }
}

TEST (HostileInputs, APresetFileThatTripsJucesReaderIsNotLoaded)
{
    VerbAudioProcessor processor;
    const auto folder = freshPresetsFolder();
    ASSERT_TRUE (hostileInput ("preset_invalid_utf8_mix_value.vltn").copyFileTo (folder.getChildFile ("Damaged.vltn")));
    ASSERT_TRUE (folder.getChildFile ("Hangs.vltn").replaceWithText ("<SylvanePreset><Parameters><?x?>\n=\"P</Parameters></SylvanePreset>"));

    const auto before = stateOf (processor);
    auto presets = processor.presetManager.getPresets (tovik::Preset::Source::user);
    ASSERT_EQ (presets.size(), 2u);

    for (auto& preset : presets)
    {
        EXPECT_FALSE (processor.presetManager.loadPreset (preset)) << preset.name;
        EXPECT_EQ (stateOf (processor), before) << preset.name;
    }

    folder.deleteRecursively();
}

TEST (HostileInputs, ASettingsFileThatTripsJucesReaderReadsAsEmpty)
{
    const auto folder = tovik::getDataFolder().getChildFile ("Settings");

    for (const auto* text : { "", "<PROPERTIES><VALUE name=\"scheme\" val=\"1\"/><?x?>\n=\"P</PROPERTIES>" })
    {
        tovik::SettingsFile::releaseInstance();
        ASSERT_TRUE (folder.createDirectory());
        const auto file = folder.getChildFile ("user.settings");

        if (*text == 0)
            ASSERT_TRUE (hostileInput ("user_settings_xml_oob_read.settings").copyFileTo (file));
        else
            ASSERT_TRUE (file.replaceWithText (text));

        {
            VerbAudioProcessor processor;
            EXPECT_FALSE (processor.parameterManager.scheme.get());
            EXPECT_TRUE (processor.parameterManager.tooltips.get());

            // Like any unreadable file: the next change writes a good one over it.
            processor.parameterManager.scheme.setValue (true, nullptr);
        }

        tovik::SettingsFile::releaseInstance();
        VerbAudioProcessor next;
        EXPECT_TRUE (next.parameterManager.scheme.get());
        folder.deleteRecursively();
    }

    tovik::SettingsFile::releaseInstance();
}

TEST (HostileInputs, ThousandsOfRepeatedSettingsAllGo)
{
    VerbAudioProcessor processor;
    std::string text ("<SylvaneState><SylvaneSettings>");

    for (int i = 0; i < 40000; ++i)
        text += std::string ("<Setting id=\"mixLock\" value=\"") + (i == 0 ? "1" : "0") + "\"/>";

    text += "<Setting id=\"freeze\" value=\"1\"/><Setting id=\"width\" value=\"1003\"/></SylvaneSettings></SylvaneState>";
    restore (processor, binaryXmlBlock (text.data(), text.size()));

    // The first entry counts, as for any setting; the repeats neither stay nor reach the private parameters.
    EXPECT_EQ (plainValue (processor, "mixLock"), 1.0f);
    EXPECT_EQ (plainValue (processor, "freeze"), 1.0f);
    EXPECT_EQ (processor.parameterManager.width.get(), 1003);

    const auto block = stateOf (processor);
    const auto state = juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getChildByName ("SylvaneSettings")->getNumChildElements(), 6);
}

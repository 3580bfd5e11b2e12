// The damaged inputs of tests/data/hostile-inputs, and variants of them, replayed through the processor the way a
// host, a preset file and the settings file hand them over.

#include "framework/parameters/SettingsFile.h"
#include "support/HostileInputs.h"
#include "support/PresetTestSupport.h"
#include "support/SavedState.h"
#include "support/SettingsFileProbe.h"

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

        // Entries naming no parameter are kept as they came; nothing plays them.
        if (processor.parameterManager.valueTreeState.getParameter (id) == nullptr)
            continue;
        EXPECT_EQ (parameters->getChildByAttribute ("id", id), entry) << context << ": " << id << " saved twice";
        EXPECT_FLOAT_EQ (static_cast<float> (entry->getDoubleAttribute ("value")), plainValue (processor, id)) << context << ": " << id;
        ++entries;
    }

    EXPECT_EQ (entries, 27) << context;
}

/** Whatever the processor holds saves, opens again in a fresh instance, and plays the same there; so does what
    that instance saves. Values are stored as plain numbers, as JUCE's parameter state keeps them, so a position may
    come back a float step or two away through its range's conversions: far below anything audible.
*/
void expectReopensTheSame (VerbAudioProcessor& processor, const juce::String& context)
{
    VerbAudioProcessor reopened, reopenedAgain;
    restore (reopened, stateOf (processor));
    restore (reopenedAgain, stateOf (reopened));

    for (int i = 0; i < processor.getParameters().size(); ++i)
    {
        const auto played = processor.getParameters()[i]->getValue();
        const auto name = processor.getParameters()[i]->getName (64);
        EXPECT_NEAR (reopened.getParameters()[i]->getValue(), played, 1.0e-6f) << context << ": " << name;
        EXPECT_NEAR (reopenedAgain.getParameters()[i]->getValue(), played, 1.0e-6f) << context << ": " << name;
    }
}
} // namespace

// Every damaged input, those kept here and any new ones beside the repository, replayed the way its kind reaches
// the plug-in: the plug-in comes through, and whatever it accepted saves and opens again to the same sound.
TEST (HostileInputs, EveryDamagedInputReplays)
{
    const auto files = allHostileInputs();
    ASSERT_FALSE (files.isEmpty());

    for (const auto& file : files)
    {
        const auto name = file.getFileName();

        if (isHostileInputOfKind (file, "state_") || isHostileInputOfKind (file, "vst3_"))
        {
            VerbAudioProcessor processor;
            restore (processor, componentStateOf (file));
            expectReopensTheSame (processor, name);
        }

        if (isHostileInputOfKind (file, "preset_"))
        {
            VerbAudioProcessor processor;
            const auto folder = freshPresetsFolder();
            ASSERT_TRUE (file.copyFileTo (folder.getChildFile ("Replayed.vltn")));

            for (auto& preset : processor.presetManager.getPresets (tovik::Preset::Source::user))
            {
                processor.presetManager.loadPreset (preset);
                EXPECT_EQ (plainValue (processor, "freeze"), 0.0f) << name;
                expectReopensTheSame (processor, name);
            }

            folder.deleteRecursively();
        }

        if (isHostileInputOfKind (file, "units_"))
        {
            VerbAudioProcessor processor;
            const auto text = file.loadFileAsString();

            for (auto* parameter : processor.getParameters())
            {
                const auto position = parameter->getValueForText (text);
                EXPECT_TRUE (std::isfinite (position) && position >= 0.0f && position <= 1.0f) << name << ": " << parameter->getName (64);
            }
        }

        if (isHostileInputOfKind (file, "user_settings"))
        {
            const auto folder = tovik::getDataFolder().getChildFile ("Settings");
            tovik::SettingsFileProbe::releaseInstance();
            ASSERT_TRUE (folder.createDirectory());
            ASSERT_TRUE (file.copyFileTo (folder.getChildFile ("user.settings")));

            {
                VerbAudioProcessor processor;
                expectReopensTheSame (processor, name);
            }

            tovik::SettingsFileProbe::releaseInstance();
            folder.deleteRecursively();
        }
    }
}

TEST (HostileInputs, StatesThatAreNotWellFormedAreIgnored)
{
    VerbAudioProcessor processor;
    setPlainValue (processor, "fb", 0.42f);
    const auto before = stateOf (processor);

    std::vector<std::pair<juce::String, juce::MemoryBlock>> states;

    for (const auto* name : { "state_hang_min.bin", "state_xml_oob_read_1.bin", "state_invalid_utf8_mix_value.bin",
                              "state_xml_hang_pi_after_broken_start_tag.bin", "state_duplicate_value_attribute.bin",
                              "state_duplicate_id_attribute_mix_saved_differs_from_played.bin" })
        states.emplace_back (name, binaryXmlBlock (hostileStateText (name)));

    // Variants of each class inside an otherwise good state.
    auto good = juce::String::fromUTF8 (static_cast<const char*> (before.getData()) + 8);
    const std::pair<const char*, juce::String> variants[] {
        { "processing instruction before the settings", good.replace ("<SylvaneSettings>", "<?x?>\r=\"P<SylvaneSettings>") },
        { "invalid byte in a name", good.replace ("Animated", "Anim\xff" "ated") },
        { "reference past the end", good.upToLastOccurrenceOf ("value=\"", true, false) + "&#x" },
        { "a bare equals sign in a start tag", good.replace ("<SylvaneSettings>", "<SylvaneSettings =\"x\"><?p?>t") },
        { "a quote with no attribute name", good.replace ("<SylvaneSettings>", "<SylvaneSettings \"x\"><?p?>t") },
        { "an ampersand in a start tag", good.replace ("<SylvaneSettings>", "<SylvaneSettings &><?p?>t") },
        { "two ids", good.replace ("<PARAM id=\"fb\"", "<PARAM id=\"mix\" id=\"fb\"") },
        { "two values", good.replace ("<PARAM id=\"fb\" value=\"", "<PARAM id=\"fb\" value=\"0.9\" value=\"") },
        { "a reference to a control character", good.replace ("<PARAM id=\"fb\"", "<PARAM x=\"&#1;\" id=\"fb\"") },
        { "a reference beyond Unicode", good.replace ("<PARAM id=\"fb\"", "<PARAM x=\"&#1114112;\" id=\"fb\"") },
        { "an entity declared in a document type", "<!DOCTYPE SylvaneState [<!ENTITY v \"0.9\">]>" + good.fromFirstOccurrenceOf ("?>", false, false).replace ("<PARAM id=\"fb\" value=\"", "<PARAM id=\"fb\" value=\"&v;") },
    };

    for (const auto& [what, text] : variants)
    {
        ASSERT_NE (text, good) << what;
        states.emplace_back (what, binaryXmlBlock (text));
    }

    for (const auto& [what, block] : states)
    {
        restore (processor, block);
        EXPECT_EQ (stateOf (processor), before) << what;
    }
}

TEST (HostileInputs, WhatPlaysIsWhatIsSaved)
{
    VerbAudioProcessor processor;

    // A second entry for one parameter, text that is no number, a value outside the range, an exponent JUCE's
    // number reader would overflow on, infinity; an unknown parameter with such values beside them.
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
        { "a second value under another name", R"(<PARAM id="mix" value="0.3" base64:value="AAAAAA=="/>)", "mix", 0.3f },
        { "unknown entries", R"(<PARAM id="zz" value="607e9808000450"/><PARAM id="yy" value="-inf"/><PARAM value="9"/><PARAM id="fb" value="0.7"/>)", "fb", 0.7f },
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

// Presets never carry Freeze: however often a preset names it, it stays as it is.
TEST (HostileInputs, EveryFreezeEntryOfAPresetGoes)
{
    VerbAudioProcessor processor;
    const auto folder = freshPresetsFolder();
    ASSERT_TRUE (hostileInput ("preset_second_freeze_entry_turns_freeze_on.vltn").copyFileTo (folder.getChildFile ("Twice.vltn")));
    ASSERT_TRUE (folder.getChildFile ("Thrice.vltn").replaceWithText (presetText ("SylvanePreset", {}).replace (
        "<Parameters>", R"(<Parameters><PARAM id="freeze" value="0"/><PARAM id="fb" value="0.6"/><PARAM id="freeze" value="1"/><PARAM id="freeze" value="1"/>)")));

    for (auto& preset : processor.presetManager.getPresets (tovik::Preset::Source::user))
    {
        setPlainValue (processor, "freeze", 0.0f);
        ASSERT_TRUE (processor.presetManager.loadPreset (preset)) << preset.name;
        EXPECT_EQ (plainValue (processor, "freeze"), 0.0f) << preset.name;

        setPlainValue (processor, "freeze", 1.0f);
        ASSERT_TRUE (processor.presetManager.loadPreset (preset)) << preset.name;
        EXPECT_EQ (plainValue (processor, "freeze"), 1.0f) << preset.name;
        expectSavedIsPlayed (processor, preset.name);
    }

    folder.deleteRecursively();
}

// A name or value holding characters XML cannot carry (a preset file named with a control character, a tree made
// in code) is saved without them, so the saved state opens again and plays the same.
TEST (HostileInputs, AStateWithCharactersXmlCannotCarryReopens)
{
    VerbAudioProcessor processor;
    const auto folder = freshPresetsFolder();
    const auto name = juce::String ("Bell") + juce::String::charToString (0x1) + juce::String::charToString (0xfffe) + "s";
    ASSERT_TRUE (folder.getChildFile (name + ".vltn").replaceWithText (presetText ("SylvanePreset", {}).replace ("<Parameters>", "<Parameters><PARAM id=\"fb\" value=\"0.61\"/>")));

    auto presets = processor.presetManager.getPresets (tovik::Preset::Source::user);
    ASSERT_EQ (presets.size(), 1u);
    ASSERT_TRUE (processor.presetManager.loadPreset (presets[0]));

    // An unknown entry carrying a code point beyond Unicode, as a tree made in code may.
    tovik::Preset odd (juce::File {});
    ASSERT_TRUE (presets[0].load());
    odd.state = presets[0].state.createCopy();
    juce::ValueTree entry ("PARAM");
    entry.setProperty ("id", juce::String ("u") + juce::String::charToString (0x110000), nullptr);
    entry.setProperty ("value", juce::String::charToString (0xd800), nullptr);
    odd.state.getChildWithName ("Parameters").appendChild (entry, nullptr);
    odd.name = name;
    ASSERT_TRUE (processor.presetManager.loadPreset (odd));

    const auto saved = stateOf (processor);
    VerbAudioProcessor reopened;
    setPlainValue (reopened, "fb", 0.2f);
    restore (reopened, saved);
    EXPECT_NEAR (plainValue (reopened, "fb"), 0.61f, 1.0e-6f);
    EXPECT_EQ (reopened.presetManager.getCurrentPreset().name, "Bells");
    EXPECT_EQ (stateOf (reopened), saved);

    folder.deleteRecursively();
}

TEST (HostileInputs, APresetFileThatTripsJucesReaderIsNotLoaded)
{
    VerbAudioProcessor processor;
    const auto folder = freshPresetsFolder();
    ASSERT_TRUE (hostileInput ("preset_invalid_utf8_mix_value.vltn").copyFileTo (folder.getChildFile ("Damaged.vltn")));
    ASSERT_TRUE (folder.getChildFile ("Hangs.vltn").replaceWithText ("<SylvanePreset><Parameters =\"x\"><?x?>\n=\"P</Parameters></SylvanePreset>"));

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

    for (const auto* text : { "", "<PROPERTIES><VALUE name=\"scheme\" val=\"1\"/><VALUE =\"x\"><?x?>\n=\"P</PROPERTIES>" })
    {
        tovik::SettingsFileProbe::releaseInstance();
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

        tovik::SettingsFileProbe::releaseInstance();
        VerbAudioProcessor next;
        EXPECT_TRUE (next.parameterManager.scheme.get());
        folder.deleteRecursively();
    }

    tovik::SettingsFileProbe::releaseInstance();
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

// JUCE's tree reader decodes an attribute named "base64:..." as binary data, sizing its buffer from the digits before
// the first dot: "-1." threw std::bad_alloc out of the restore, "1.AAAA..." wrote past a one-byte buffer. Wherever
// such an attribute stands, in a host state, a program chunk or a user preset, it is left out and the rest loads.
TEST (HostileInputs, AttributesJuceWouldDecodeAsBinaryAreLeftOut)
{
    const juce::String values[] { "-1.", "3000000000.", "-2147483648.", "1." + juce::String::repeatedString ("A", 4000) };
    const juce::String places[] { "<PARAM id=\"fb\"", "<PARAM id=\"mix\"", "<SylvanePreset", "<SylvaneSettings", "<Setting id=\"width\"", "<SylvaneState" };

    const juce::String state ("<SylvaneState><SylvanePreset name=\"Kept\" source=\"user\"><Parameters><PARAM id=\"fb\" value=\"0.61\"/>"
                              "<PARAM id=\"mix\" value=\"0.35\"/></Parameters></SylvanePreset><SylvaneSettings><Setting id=\"mixLock\" value=\"1\"/>"
                              "<Setting id=\"width\" value=\"1003\"/></SylvaneSettings></SylvaneState>");
    const auto preset = state.fromFirstOccurrenceOf ("<SylvaneState>", false, false).upToFirstOccurrenceOf ("<SylvaneSettings>", false, false);
    const auto folder = freshPresetsFolder();

    for (const auto& value : values)
    {
        for (const auto& place : places)
        {
            for (const auto* name : { "base64:x", "base64:value" })
            {
                const auto what = place + " " + name + "=\"" + value.substring (0, 16) + "\"";
                const auto attribute = place + " " + name + "=\"" + value + "\"";

                // A host state: everything else in it comes back, and what is saved opens again.
                {
                    VerbAudioProcessor processor;
                    restore (processor, binaryXmlBlock (state.replace (place, attribute)));
                    EXPECT_NEAR (plainValue (processor, "fb"), 0.61f, 1.0e-6f) << what;
                    EXPECT_NEAR (plainValue (processor, "mix"), 0.35f, 1.0e-6f) << what;
                    EXPECT_EQ (plainValue (processor, "mixLock"), 1.0f) << what;
                    EXPECT_EQ (processor.parameterManager.width.get(), 1003) << what;
                    EXPECT_EQ (processor.presetManager.getCurrentPreset().name, "Kept") << what;

                    const auto saved = stateOf (processor);
                    EXPECT_FALSE (juce::String::fromUTF8 (static_cast<const char*> (saved.getData()) + 8, static_cast<int> (saved.getSize()) - 9).contains ("base64")) << what;
                    expectReopensTheSame (processor, what);
                }

                if (place.contains ("Setting"))
                    continue;

                // A program chunk.
                {
                    VerbAudioProcessor processor;
                    const auto chunk = binaryXmlBlock (preset.replace (place, attribute));
                    processor.setCurrentProgramStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));
                    EXPECT_NEAR (plainValue (processor, "fb"), 0.61f, 1.0e-6f) << what;
                    EXPECT_NEAR (plainValue (processor, "mix"), 0.35f, 1.0e-6f) << what;
                }

                // A user preset file, through the preset manager.
                {
                    VerbAudioProcessor processor;
                    ASSERT_TRUE (folder.getChildFile ("Damaged.vltn").replaceWithText (preset.replace (place, attribute)));
                    auto presets = processor.presetManager.getPresets (tovik::Preset::Source::user);
                    ASSERT_EQ (presets.size(), 1u);
                    EXPECT_TRUE (processor.presetManager.loadPreset (presets[0])) << what;
                    EXPECT_NEAR (plainValue (processor, "fb"), 0.61f, 1.0e-6f) << what;
                    EXPECT_NEAR (plainValue (processor, "mix"), 0.35f, 1.0e-6f) << what;
                }
            }
        }
    }

    folder.deleteRecursively();
}

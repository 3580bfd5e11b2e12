/*
 * Tests for tovik::Preset on its own: which files load, where the name and source come from, and
 * how the factory presets listed by a processor's manager are parsed only on load and share state
 * between copies. The PresetFiles fixture writes text files below a fresh presets folder; the
 * FactoryPresets tests build a processor and need no folder.
 */
#include "support/PresetTestSupport.h"

#include <gtest/gtest.h>

using namespace sylvane::test;
using Source = tovik::Preset::Source;

namespace
{
class PresetFiles : public ::testing::Test
{
protected:
    void SetUp() override { folder = freshPresetsFolder(); }

    // Overwrites an existing file, so the looped cases below reuse the same path.
    juce::File write (const juce::String& relativePath, const juce::String& text)
    {
        auto file = folder.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text, false, false, nullptr);
        return file;
    }

    juce::File folder;
};
} // namespace

TEST_F (PresetFiles, RootTagIsComparedIgnoringCaseAndNothingElseLoads)
{
    juce::StringPairArray values;
    values.set ("mix", "0.25");

    struct Case { const char* tag; bool loads; };
    // The root tag must be exactly this word in any case; a related name such as SylvaneState is
    // refused.
    const Case cases[] { { "SylvanePreset", true }, { "sylvanepreset", true }, { "SylvaneState", false }, { "Preset", false } };

    for (const auto& c : cases)
    {
        tovik::Preset preset (write ("case.vltn", presetText (c.tag, values)));
        EXPECT_EQ (preset.load(), c.loads) << c.tag;
        EXPECT_EQ (preset.isLoaded(), c.loads) << c.tag;
    }

    // Unclosed elements must not parse.
    tovik::Preset broken (write ("broken.vltn", "<SylvanePreset version=\"1.0\"><Parameters>"));
    EXPECT_FALSE (broken.load());

    tovik::Preset missing (folder.getChildFile ("missing.vltn"));
    EXPECT_FALSE (missing.load());

    // A default File gives an empty name and user as the source.
    tovik::Preset none { juce::File() };
    EXPECT_FALSE (none.load());
    EXPECT_TRUE (none.name.isEmpty());
    EXPECT_EQ (none.source, Source::user);
}

TEST_F (PresetFiles, NameComesFromTheFileAndSourceOnlyFromTheExactKeys)
{
    juce::StringPairArray values;
    values.set ("mix", "0.25");

    struct Case { const char* attributes; Source source; };
    // source becomes factory only for the exact lowercase value; "Factory", an empty value and no
    // attribute all give user. A name attribute is ignored when the preset has a file.
    const Case cases[] {
        { " name=\"Other\" source=\"factory\"", Source::factory },
        { " source=\"user\"", Source::user },
        { " source=\"Factory\"", Source::user },
        { " source=\"\"", Source::user },
    };

    for (const auto& c : cases)
    {
        tovik::Preset preset (write ("My.Dotted Name.vltn", presetText ("SylvanePreset", values, c.attributes)));
        ASSERT_TRUE (preset.load());
        // Only the .vltn extension is stripped, so the inner dot stays in the name.
        EXPECT_EQ (preset.name, "My.Dotted Name");
        EXPECT_EQ (preset.source, c.source) << c.attributes;
        EXPECT_EQ (preset.version, "1.0");
    }

    // A preset made from an element without a name takes the element's own.
    auto element = juce::parseXML (presetText ("SylvanePreset", values, " name=\"From State\" source=\"user\""));
    ASSERT_NE (element, nullptr);
    // With an empty file the preset takes its name from the element, and it is loaded from the
    // start.
    tovik::Preset fromState (*element, {});
    EXPECT_TRUE (fromState.isLoaded());
    EXPECT_EQ (fromState.name, "From State");
    EXPECT_EQ (fromState.source, Source::user);
}

TEST (FactoryPresets, ListedInResourceOrderAndLoadedFromTheBundle)
{
    VerbAudioProcessor processor;
    const auto presets = processor.presetManager.getPresets (Source::factory);

    // 29, the same count the parameter table test finds among the bundled .vltn resources.
    ASSERT_EQ (presets.size(), 29u);
    EXPECT_EQ (presets.front().name, "Animated Atmosphere");
    EXPECT_EQ (presets[16].name, "Moving Resonances (Out of Phase)");
    EXPECT_EQ (presets.back().name, "Wobbly Flicker");

    for (auto preset : presets)
    {
        // Listing only builds entries; each is parsed from the bundled resource by load, and a
        // factory preset has no file.
        EXPECT_FALSE (preset.isLoaded()) << "the list itself is never parsed";
        EXPECT_EQ (preset.source, Source::factory);
        EXPECT_EQ (preset.file, juce::File());
        ASSERT_TRUE (preset.load()) << preset.name;

        const auto parameters = preset.state.getChildWithName ("Parameters");
        // 27 is the table's 29 parameters less freeze and mixLock.
        EXPECT_EQ (parameters.getNumChildren(), 27) << preset.name;
        EXPECT_FALSE (parameters.getChildWithProperty ("id", "freeze").isValid());
        EXPECT_FALSE (parameters.getChildWithProperty ("id", "mixLock").isValid());
    }
}

TEST (FactoryPresets, MistStoresMoreStagesThanThereAreAndLandsOnTheLast)
{
    VerbAudioProcessor processor;
    auto presets = processor.presetManager.getPresets (Source::factory);
    auto mist = std::find_if (presets.begin(), presets.end(), [] (const auto& p) { return p.name == "Mist"; });
    ASSERT_NE (mist, presets.end());

    ASSERT_TRUE (processor.presetManager.loadPreset (*mist));
    // The parameter lands on 24 while the preset's own state keeps the stored 28.
    EXPECT_EQ (plainValue (processor, "stages"), 24.0f);
    EXPECT_EQ (static_cast<int> (mist->state.getChildWithName ("Parameters").getChildWithProperty ("id", "stages").getProperty ("value")), 28);
}

TEST (FactoryPresets, CopiesShareAStateOnlyOnceLoaded)
{
    VerbAudioProcessor processor;
    auto presets = processor.presetManager.getPresets (Source::factory);
    // Both copies are taken before either is loaded.
    auto first = presets[3];
    auto second = presets[3];

    ASSERT_TRUE (first.load());
    // Loading one copy does not reach a copy taken earlier.
    EXPECT_FALSE (second.isLoaded()) << "a copy made before the load stays unloaded";

    // A copy taken after the load shares the loaded state, and isSamePresetAs still matches the
    // unloaded copy, so identity does not depend on load state.
    auto third = first;
    EXPECT_TRUE (third.isLoaded());
    EXPECT_EQ (third.state, first.state);
    EXPECT_TRUE (third.isSamePresetAs (second));
}

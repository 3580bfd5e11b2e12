// A host state restore against program changes and preset loads on other threads.

#include "support/HostileInputs.h"
#include "support/PresetTestSupport.h"
#include "support/SavedState.h"

#include <gtest/gtest.h>

#include <thread>

using namespace sylvane::test;

namespace
{
juce::String textOf (const juce::MemoryBlock& block) { return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8); }
} // namespace

TEST (StateRestore, WinsOverProgramChangesAskedForBeforeIt)
{
    VerbAudioProcessor processor;
    processor.setCurrentProgram (4);
    pumpMessages();
    setPlainValue (processor, "fb", 0.31f);
    setPlainValue (processor, "inWidth", 0.77f);
    const auto saved = stateOf (processor);
    EXPECT_TRUE (textOf (saved).contains ("<SylvaneState program=\"4\">"));

    // A project opens: the host changes the program, then restores the project's state before the load ran.
    processor.setCurrentProgram (7);
    restore (processor, saved);
    pumpMessages();

    EXPECT_FLOAT_EQ (plainValue (processor, "fb"), 0.31f);
    EXPECT_FLOAT_EQ (plainValue (processor, "inWidth"), 0.77f);
    EXPECT_EQ (processor.getCurrentProgram(), 4);
    EXPECT_EQ (processor.presetManager.getCurrentPreset().name, processor.getProgramName (4));

    // The host sends the restored program number again: nothing reloads over the restored values.
    processor.setCurrentProgram (4);
    pumpMessages();
    EXPECT_FLOAT_EQ (plainValue (processor, "fb"), 0.31f);

    // A program change after the restore is the user's: it loads.
    processor.setCurrentProgram (5);
    pumpMessages();
    EXPECT_EQ (processor.presetManager.getCurrentPreset().name, processor.getProgramName (5));
    processor.setCurrentProgram (4);
    pumpMessages();
    EXPECT_EQ (processor.presetManager.getCurrentPreset().name, processor.getProgramName (4));
    EXPECT_NE (plainValue (processor, "fb"), 0.31f);
}

TEST (StateRestore, AnOlderStateWithoutAProgramKeepsTheCurrentOne)
{
    VerbAudioProcessor processor;
    setPlainValue (processor, "fb", 0.31f);
    const auto older = binaryXmlBlock (textOf (stateOf (processor)).replace (" program=\"0\"", ""));
    ASSERT_FALSE (textOf (older).contains ("program="));

    processor.setCurrentProgram (6);
    pumpMessages();
    restore (processor, older);
    pumpMessages();

    EXPECT_EQ (processor.getCurrentProgram(), 6);
    EXPECT_FLOAT_EQ (plainValue (processor, "fb"), 0.31f);

    // As before such states: sending the program again loads it.
    processor.setCurrentProgram (6);
    pumpMessages();
    EXPECT_NE (plainValue (processor, "fb"), 0.31f);

    // Nor does a number that names no factory preset (there are 29): the host would be shown a program it cannot
    // select.
    for (const auto* damaged : { "-1", "x", "99999999999", "29", "30", "999999999", "1e1" })
    {
        restore (processor, binaryXmlBlock (textOf (stateOf (processor)).replace (" program=\"6\"", juce::String (" program=\"") + damaged + "\"")));
        EXPECT_EQ (processor.getCurrentProgram(), 6) << damaged;
    }
}

// Only the restoring thread is restoring: a preset the user picks on another thread meanwhile, with Mix Lock on,
// keeps the mix as any preset load does.
TEST (StateRestore, APresetLoadOnAnotherThreadDuringARestoreIsNoRestore)
{
    VerbAudioProcessor processor;
    setPlainValue (processor, "mixLock", 1.0f);
    setPlainValue (processor, "mix", 0.33f);
    const auto saved = stateOf (processor);

    auto presets = processor.presetManager.getPresets (tovik::Preset::Source::factory);
    auto other = presets[3];
    ASSERT_TRUE (other.load());
    const auto presetMix = static_cast<float> (other.state.getChildWithName ("Parameters").getChildWithProperty ("id", "mix").getProperty ("value"));
    ASSERT_GT (std::abs (presetMix - 0.33f), 0.01f);

    auto& manager = processor.parameterManager;
    const auto settingsHook = manager.onSettingsLoading;
    bool restoringHere = false, restoringThere = true;
    float mixAfterOtherLoad = -1.0f;

    manager.onSettingsLoading = [&] (juce::ValueTree& settings)
    {
        settingsHook (settings);
        restoringHere = processor.isRestoringHostState();

        std::thread user ([&]
                          {
                              restoringThere = processor.isRestoringHostState();
                              auto preset = presets[3];
                              processor.presetManager.loadPreset (preset);
                              mixAfterOtherLoad = plainValue (processor, "mix");
                          });
        user.join();
    };

    restore (processor, saved);
    manager.onSettingsLoading = settingsHook;
    pumpMessages();

    EXPECT_TRUE (restoringHere);
    EXPECT_FALSE (restoringThere);
    EXPECT_FALSE (processor.isRestoringHostState());
    EXPECT_FLOAT_EQ (mixAfterOtherLoad, 0.33f) << "Mix Lock kept the mix of the user's preset load";
}

// A host state restore against program changes and preset loads on other threads.

#include "support/HostileInputs.h"
#include "support/PresetTestSupport.h"
#include "support/ProcessorProbe.h"
#include "support/SavedState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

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

namespace
{
/** The plain value the factory preset of this program stores for the parameter. */
float storedValue (VerbAudioProcessor& processor, int program, const juce::String& identifier)
{
    auto preset = processor.presetManager.getPresets (tovik::Preset::Source::factory)[static_cast<size_t> (program)];
    EXPECT_TRUE (preset.load());
    return static_cast<float> (preset.state.getChildWithName ("Parameters").getChildWithProperty ("id", identifier).getProperty ("value"));
}
} // namespace

// A program change loads at once, on the thread that asked for it (JUCE's VST3 controller asks on the host's
// thread): what the host edits next stands, and everything else comes from the preset.
TEST (ProgramChange, LoadsAtOnceOnTheCallersThreadAndWhatTheHostEditsNextStands)
{
    constexpr int program = 5;

    for (const bool onAHostThread : { false, true })
    {
        SCOPED_TRACE (onAHostThread ? "on a host thread" : "on the message thread");
        VerbAudioProcessor processor;
        // Edited before the host asks: the preset's value wins over this one.
        setPlainValue (processor, "loCut", 123.0f);

        auto changeAndEdit = [&]
        {
            processor.setCurrentProgram (program);
            EXPECT_EQ (processor.presetManager.getCurrentPreset().name, processor.getProgramName (program));
            setPlainValue (processor, "fb", 0.31f);
            setPlainValue (processor, "inWidth", 0.77f);
        };

        if (onAHostThread)
            std::thread (changeAndEdit).join();
        else
            changeAndEdit();

        EXPECT_EQ (processor.getCurrentProgram(), program);
        EXPECT_FLOAT_EQ (plainValue (processor, "fb"), 0.31f);
        EXPECT_FLOAT_EQ (plainValue (processor, "inWidth"), 0.77f);
        EXPECT_FLOAT_EQ (plainValue (processor, "loCut"), storedValue (processor, program, "loCut"));
        EXPECT_FLOAT_EQ (plainValue (processor, "hiCut"), storedValue (processor, program, "hiCut"));

        // The message loop brings nothing back over the edits.
        pumpMessages();
        EXPECT_FLOAT_EQ (plainValue (processor, "fb"), 0.31f);

        // The next program change loads the whole preset.
        processor.setCurrentProgram (program + 1);
        EXPECT_FLOAT_EQ (plainValue (processor, "fb"), storedValue (processor, program + 1, "fb"));
        EXPECT_FLOAT_EQ (plainValue (processor, "inWidth"), storedValue (processor, program + 1, "inWidth"));
    }
}

// A program change asked for on the audio thread, inside processBlock, reads no preset there: the message thread
// loads it, unless a later program change or a restore has been asked for meanwhile.
TEST (ProgramChange, AskedForInsideProcessBlockLoadsOnTheMessageThreadUnlessOverruled)
{
    VerbAudioProcessor processor;
    const auto askInsideProcessBlock = [&processor] (int program)
    {
        const auto processing = ProcessorProbe::insideProcessBlock (processor);
        processor.setCurrentProgram (program);
    };

    askInsideProcessBlock (6);
    EXPECT_EQ (processor.getCurrentProgram(), 6);
    EXPECT_EQ (processor.presetManager.getCurrentPreset().name, "Animated Atmosphere") << "nothing loads on the audio thread";
    pumpMessages();
    EXPECT_EQ (processor.presetManager.getCurrentPreset().name, processor.getProgramName (6));

    // A restore after the request wins.
    setPlainValue (processor, "fb", 0.31f);
    const auto saved = stateOf (processor);
    askInsideProcessBlock (9);
    restore (processor, saved);
    pumpMessages();
    EXPECT_EQ (processor.presetManager.getCurrentPreset().name, processor.getProgramName (6));
    EXPECT_FLOAT_EQ (plainValue (processor, "fb"), 0.31f);
    EXPECT_EQ (processor.getCurrentProgram(), 6);

    // So does a later program change.
    askInsideProcessBlock (9);
    processor.setCurrentProgram (11);
    pumpMessages();
    EXPECT_EQ (processor.presetManager.getCurrentPreset().name, processor.getProgramName (11));
    EXPECT_EQ (processor.getCurrentProgram(), 11);
}

// An edit on another thread that lands while the preset is being applied is later than the program change too.
TEST (ProgramChange, AnEditArrivingDuringTheLoadStands)
{
    VerbAudioProcessor processor;
    auto& manager = processor.parameterManager;
    const auto loadingHook = manager.onPresetParametersLoading;

    manager.onPresetParametersLoading = [&] (juce::ValueTree& incoming, const juce::ValueTree& current)
    {
        loadingHook (incoming, current);
        std::thread host ([&processor] { setPlainValue (processor, "fb", 0.29f); });
        host.join();
    };

    processor.setCurrentProgram (3);
    pumpMessages();
    manager.onPresetParametersLoading = loadingHook;

    EXPECT_EQ (processor.presetManager.getCurrentPreset().name, processor.getProgramName (3));
    EXPECT_FLOAT_EQ (plainValue (processor, "fb"), 0.29f);
    EXPECT_FLOAT_EQ (plainValue (processor, "inWidth"), storedValue (processor, 3, "inWidth"));
}

// A host thread edits a parameter while a program load runs, after the load read the current values and before it
// writes the preset's: the edit is the later of the two and stands. Made deterministic here: the edit is made, on a
// thread of its own, from inside the load's parameter hook.
TEST (ProgramChange, AnEditArrivingWhileTheLoadRunsStands)
{
    struct Case
    {
        const char* identifier;
        float plain;
    };

    // A float, a whole-number parameter (its stored value snaps) and a switch.
    for (const auto& c : { Case { "fb", 0.29f }, Case { "stages", 3.0f }, Case { "inf", 1.0f } })
    {
        SCOPED_TRACE (c.identifier);
        VerbAudioProcessor processor;
        auto* parameter = processor.parameterManager.valueTreeState.getParameter (c.identifier);
        ASSERT_NE (parameter, nullptr);
        ASSERT_NE (storedValue (processor, 3, c.identifier), c.plain);

        auto& manager = processor.parameterManager;
        const auto parametersHook = manager.onPresetParametersLoading;

        manager.onPresetParametersLoading = [&] (juce::ValueTree& incoming, const juce::ValueTree& current)
        {
            parametersHook (incoming, current);
            std::thread host ([&] { parameter->setValueNotifyingHost (parameter->convertTo0to1 (c.plain)); });
            host.join();
        };

        processor.setCurrentProgram (3);
        pumpMessages();
        manager.onPresetParametersLoading = parametersHook;

        EXPECT_FLOAT_EQ (plainValue (processor, c.identifier), c.plain);
        EXPECT_EQ (processor.presetManager.getCurrentPreset().name, processor.getProgramName (3));

        VerbAudioProcessor reopened;
        restore (reopened, stateOf (processor));
        EXPECT_FLOAT_EQ (plainValue (reopened, c.identifier), c.plain) << "saved as it plays";
    }
}

// A host that changes the program and saves at once, on its message thread or another, saves the program it asked
// for with the edits made after asking.
TEST (ProgramChange, ASaveRightAfterAProgramChangeHoldsItsPreset)
{
    constexpr int program = 6;

    for (const bool onAHostThread : { false, true })
    {
        SCOPED_TRACE (onAHostThread ? "on a host thread" : "on the message thread");
        VerbAudioProcessor processor;
        juce::MemoryBlock saved;

        auto changeEditAndSave = [&]
        {
            processor.setCurrentProgram (program);
            setPlainValue (processor, "fb", 0.31f);
            saved = stateOf (processor);
        };

        if (onAHostThread)
            std::thread (changeEditAndSave).join();
        else
            changeEditAndSave();

        EXPECT_TRUE (textOf (saved).contains ("name=\"" + processor.getProgramName (program) + "\""));

        VerbAudioProcessor reopened;
        restore (reopened, saved);
        EXPECT_FLOAT_EQ (plainValue (reopened, "fb"), 0.31f);
        EXPECT_FLOAT_EQ (plainValue (reopened, "inWidth"), storedValue (processor, program, "inWidth"));
        EXPECT_FLOAT_EQ (plainValue (reopened, "hiCut"), storedValue (processor, program, "hiCut"));
    }
}

// A program change the host asks for while a state is being restored, at each step of the restore. Asked on the
// restoring thread, it is earlier than the restore's end, so the restored state wins, with its program number; neither
// the requested program nor the state's own program is loaded over the restored values. Asked on another thread, it
// waits for the restore (which waits for nothing) and is then the later of the two: it loads. A request made before
// the restore loses to it; one made after it loads.
TEST (ProgramChange, ARestoreThatFinishesAfterTheRequestWinsAtEveryStep)
{
    constexpr int saved = 4, other = 9, requested = 12;

    struct Step
    {
        const char* name;
        // Where the restore runs the request; "before" and "after" run it around the restore.
        enum { before, presetState, presetParameters, settings, after } where;
    };

    const std::vector<Step> steps {
        { "before the restore", Step::before },
        { "as the preset's tree arrives", Step::presetState },
        { "as the preset's values arrive", Step::presetParameters },
        { "as the settings arrive, the preset applied", Step::settings },
        { "after the restore", Step::after },
    };

    for (const auto& step : steps)
    {
        for (const bool fromAnotherThread : { false, true })
        {
            SCOPED_TRACE (juce::String (step.name) + (fromAnotherThread ? ", from another thread" : ", on the restoring thread"));
            VerbAudioProcessor processor;
            processor.setCurrentProgram (saved);
            pumpMessages();
            setPlainValue (processor, "fb", 0.31f);
            const auto state = stateOf (processor);

            processor.setCurrentProgram (other);
            pumpMessages();
            ASSERT_NE (plainValue (processor, "fb"), 0.31f);

            std::thread host;

            auto ask = [&]
            {
                if (fromAnotherThread)
                    host = std::thread ([&] { processor.setCurrentProgram (requested); });
                else
                    processor.setCurrentProgram (requested);

                // Before the restore, the request is made before the restore begins.
                if (step.where == Step::before && host.joinable())
                    host.join();
            };

            auto& manager = processor.parameterManager;
            const auto stateHook = manager.onPresetStateLoading;
            const auto parametersHook = manager.onPresetParametersLoading;
            const auto settingsHook = manager.onSettingsLoading;

            manager.onPresetStateLoading = [&] (juce::ValueTree& tree)
            {
                if (stateHook != nullptr)
                    stateHook (tree);

                if (step.where == Step::presetState && processor.isRestoringHostState())
                    ask();
            };

            manager.onPresetParametersLoading = [&] (juce::ValueTree& incoming, const juce::ValueTree& current)
            {
                parametersHook (incoming, current);

                if (step.where == Step::presetParameters && processor.isRestoringHostState())
                    ask();
            };

            manager.onSettingsLoading = [&] (juce::ValueTree& settings)
            {
                settingsHook (settings);

                if (step.where == Step::settings)
                    ask();
            };

            if (step.where == Step::before)
                ask();

            restore (processor, state);

            if (step.where == Step::after)
                ask();

            if (host.joinable())
                host.join();

            pumpMessages();
            manager.onPresetStateLoading = stateHook;
            manager.onPresetParametersLoading = parametersHook;
            manager.onSettingsLoading = settingsHook;

            const auto duringTheRestore = step.where != Step::before && step.where != Step::after;
            const auto wins = step.where == Step::after || (duringTheRestore && fromAnotherThread) ? requested : saved;
            EXPECT_EQ (processor.getCurrentProgram(), wins);
            EXPECT_EQ (processor.presetManager.getCurrentPreset().name, processor.getProgramName (wins));
            EXPECT_FLOAT_EQ (plainValue (processor, "fb"), wins == saved ? 0.31f : storedValue (processor, requested, "fb"));
            EXPECT_TRUE (textOf (stateOf (processor)).contains ("<SylvaneState program=\"" + juce::String (wins) + "\">"));
        }
    }
}

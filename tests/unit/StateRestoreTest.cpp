// A host state restore against program changes and preset loads on other threads.

#include "support/HostileInputs.h"
#include "support/PresetTestSupport.h"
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

// The program's load runs on the message thread, later than the host asked for it: the result must be as if it had
// run at once, so what the host edited after asking stays, and everything else comes from the preset.
TEST (ProgramChange, KeepsWhatTheHostEditedAfterAskingAndLoadsTheRest)
{
    constexpr int program = 5;

    struct Case
    {
        const char* name;
        std::function<void (VerbAudioProcessor&)> editAfterAsking;
    };

    const std::vector<Case> cases {
        { "on the message thread", [] (VerbAudioProcessor& p) { setPlainValue (p, "fb", 0.31f); setPlainValue (p, "inWidth", 0.77f); } },
        { "on a host thread", [] (VerbAudioProcessor& p)
          {
              std::thread host ([&p] { setPlainValue (p, "fb", 0.31f); setPlainValue (p, "inWidth", 0.77f); });
              host.join();
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VerbAudioProcessor processor;
        // Edited before the host asks: the preset's value wins over this one.
        setPlainValue (processor, "loCut", 123.0f);

        processor.setCurrentProgram (program);
        c.editAfterAsking (processor);
        pumpMessages();

        EXPECT_EQ (processor.presetManager.getCurrentPreset().name, processor.getProgramName (program));
        EXPECT_FLOAT_EQ (plainValue (processor, "fb"), 0.31f);
        EXPECT_FLOAT_EQ (plainValue (processor, "inWidth"), 0.77f);
        EXPECT_FLOAT_EQ (plainValue (processor, "loCut"), storedValue (processor, program, "loCut"));
        EXPECT_FLOAT_EQ (plainValue (processor, "hiCut"), storedValue (processor, program, "hiCut"));

        // The next program change with no edits after it loads the whole preset.
        processor.setCurrentProgram (program + 1);
        pumpMessages();
        EXPECT_FLOAT_EQ (plainValue (processor, "fb"), storedValue (processor, program + 1, "fb"));
        EXPECT_FLOAT_EQ (plainValue (processor, "inWidth"), storedValue (processor, program + 1, "inWidth"));
    }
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

// A host that changes the program and saves before the plug-in's message loop ran saves the program it asked for,
// with the edits made after asking kept: the save writes what the load will apply, and sets nothing itself. The load
// then runs on the message thread and leaves the same values.
TEST (ProgramChange, ASaveRightAfterAProgramChangeHoldsItsPreset)
{
    constexpr int program = 6;

    struct Case
    {
        const char* name;
        std::function<juce::MemoryBlock (VerbAudioProcessor&)> save;
    };

    const std::vector<Case> cases {
        { "on the message thread", [] (VerbAudioProcessor& p) { return stateOf (p); } },
        { "on a host thread", [] (VerbAudioProcessor& p)
          {
              juce::MemoryBlock saved;
              std::atomic<bool> done { false };
              std::thread host ([&] { saved = stateOf (p); done = true; });
              // The loop starts a little after the save, as a busy message thread would.
              juce::Thread::sleep (20);

              while (! done)
                  juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

              host.join();
              return saved;
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VerbAudioProcessor processor;
        processor.setCurrentProgram (program);
        setPlainValue (processor, "fb", 0.31f);

        const auto saved = c.save (processor);
        EXPECT_TRUE (textOf (saved).contains ("name=\"" + processor.getProgramName (program) + "\""));

        VerbAudioProcessor reopened;
        restore (reopened, saved);
        EXPECT_FLOAT_EQ (plainValue (reopened, "fb"), 0.31f);
        EXPECT_FLOAT_EQ (plainValue (reopened, "inWidth"), storedValue (processor, program, "inWidth"));
        EXPECT_FLOAT_EQ (plainValue (reopened, "hiCut"), storedValue (processor, program, "hiCut"));

        // Edited after the save: the queued load, already run, must not bring the preset's value back.
        setPlainValue (processor, "inWidth", 0.23f);
        pumpMessages();
        EXPECT_FLOAT_EQ (plainValue (processor, "inWidth"), 0.23f);
        EXPECT_EQ (processor.presetManager.getCurrentPreset().name, processor.getProgramName (program));
    }
}

// A save is a read: with a program change still to load, it writes the program, but the parameters and the current
// preset stay as they are until the message thread loads it.
TEST (ProgramChange, ASaveWithALoadStillOwedChangesNothing)
{
    VerbAudioProcessor processor;
    const auto before = processor.presetManager.getCurrentPreset().name;
    const auto width = plainValue (processor, "inWidth");
    ASSERT_NE (storedValue (processor, 6, "inWidth"), width);

    processor.setCurrentProgram (6);
    const auto saved = stateOf (processor);

    EXPECT_TRUE (textOf (saved).contains ("name=\"" + processor.getProgramName (6) + "\""));
    EXPECT_EQ (processor.presetManager.getCurrentPreset().name, before);
    EXPECT_FLOAT_EQ (plainValue (processor, "inWidth"), width);

    pumpMessages();
    EXPECT_EQ (processor.presetManager.getCurrentPreset().name, processor.getProgramName (6));
    EXPECT_FLOAT_EQ (plainValue (processor, "inWidth"), storedValue (processor, 6, "inWidth"));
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

namespace
{
/** Every parameter's position, by index. */
std::vector<float> positionsOf (VerbAudioProcessor& processor)
{
    std::vector<float> positions;

    for (auto* parameter : processor.getParameters())
        positions.push_back (parameter->getValue());

    return positions;
}

/** Ends a call of the host's into the controller: the positions the controller would show the host, or none. */
std::vector<float> endHostCall (VerbAudioProcessor& processor)
{
    std::vector<float> shown ((size_t) processor.getParameters().size(), -1.0f);
    const auto tell = processor.hostCallEnds ([&shown] (int index, float position) { shown.at ((size_t) index) = position; });
    return tell ? shown : std::vector<float>();
}

/** Where two sets of positions differ, one entry each, by parameter name. */
juce::String differencesBetween (VerbAudioProcessor& processor, const std::vector<float>& told, const std::vector<float>& played)
{
    juce::String differences;

    for (size_t i = 0; i < played.size(); ++i)
        if (i >= told.size() || told[i] != played[i])
            differences << processor.getParameters()[(int) i]->getName (64) << ": told " << (i < told.size() ? told[i] : -1.0f)
                        << ", plays " << played[i] << "; ";

    return differences;
}
} // namespace

// The VST3 controller tells the host, before its call returns, the positions that a program change of the host's
// leads to: they are the positions the load later sets, to the bit, for every factory program, from a start where
// the tempo sync, the switches and the delay times differ from the program's and from one at the defaults.
TEST (ProgramChange, WhatTheHostIsToldAtOnceIsWhatTheLoadSets)
{
    juce::StringArray failures;
    VerbAudioProcessor probe;

    for (int program = 0; program < probe.getNumPrograms(); ++program)
    {
        for (const bool fromOtherSettings : { false, true })
        {
            VerbAudioProcessor processor;

            if (fromOtherSettings)
            {
                for (const auto* identifier : { "dlySync", "dlyLink", "sizeLink", "fbPol", "xFb" })
                    setPlainValue (processor, identifier, 1.0f - plainValue (processor, identifier));

                setPlainValue (processor, "predly", 0.173f);
                setPlainValue (processor, "dly", 0.411f);
                pumpMessages (5);
            }

            processor.hostCallBegins();
            processor.setCurrentProgram (program);
            const auto told = endHostCall (processor);
            pumpMessages (5);

            if (told.empty() && program != processor.getCurrentProgram())
                failures.add ("program " + juce::String (program) + ": nothing told");
            else if (const auto differences = differencesBetween (processor, told, positionsOf (processor)); ! told.empty() && differences.isNotEmpty())
                failures.add ("program " + juce::String (program) + (fromOtherSettings ? " from other settings: " : ": ") + differences);
        }
    }

    // The same with the host editing parameters after asking, each edit a call of its own, at positions that need not
    // lie on a parameter's steps.
    for (int seed = 0; seed < 100; ++seed)
    {
        juce::Random random (seed);
        VerbAudioProcessor processor;
        const auto program = random.nextInt (processor.getNumPrograms());

        processor.hostCallBegins();
        processor.setCurrentProgram (program);
        auto told = endHostCall (processor);

        for (auto* parameter : processor.getParameters())
        {
            if (random.nextFloat() < 0.3f && parameter->getName (64) != "Mix Lock")
            {
                processor.hostCallBegins();
                parameter->setValueNotifyingHost (random.nextFloat());

                if (auto positions = endHostCall (processor); ! positions.empty())
                    told = std::move (positions);
            }
        }

        pumpMessages (5);

        if (const auto differences = differencesBetween (processor, told, positionsOf (processor)); differences.isNotEmpty())
            failures.add ("seed " + juce::String (seed) + ", program " + juce::String (program) + " with edits: " + differences);
    }

    EXPECT_EQ (failures.joinIntoString ("\n"), juce::String());
}

// What the host sets while a load is owed is told with the load's outcome (the load keeps the edit); a load that runs
// while the host's call is under way leaves the telling to the call's end; with no load owed nothing is told.
TEST (ProgramChange, TheControllerTellsTheHostOnlyWhileALoadIsOwedOrHasJustRun)
{
    VerbAudioProcessor processor;
    auto& feedback = *processor.parameterManager.valueTreeState.getParameter ("fb");

    processor.hostCallBegins();
    feedback.setValueNotifyingHost (0.3f);
    EXPECT_TRUE (endHostCall (processor).empty());

    processor.hostCallBegins();
    processor.setCurrentProgram (3);
    EXPECT_FALSE (endHostCall (processor).empty());

    processor.hostCallBegins();
    feedback.setValueNotifyingHost (0.7f);
    const auto toldWithTheEdit = endHostCall (processor);
    ASSERT_EQ (toldWithTheEdit.size(), (size_t) processor.getParameters().size());
    EXPECT_EQ (toldWithTheEdit[(size_t) feedback.getParameterIndex()], 0.7f);

    pumpMessages (5);
    EXPECT_EQ (differencesBetween (processor, toldWithTheEdit, positionsOf (processor)), juce::String());

    processor.hostCallBegins();
    processor.setCurrentProgram (5);
    pumpMessages (5);
    const auto toldAfterTheLoad = endHostCall (processor);
    EXPECT_EQ (processor.presetManager.getCurrentPreset().name, processor.getProgramName (5));
    EXPECT_EQ (differencesBetween (processor, toldAfterTheLoad, positionsOf (processor)), juce::String());

    processor.hostCallBegins();
    EXPECT_TRUE (endHostCall (processor).empty());
}

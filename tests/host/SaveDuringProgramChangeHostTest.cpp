// A host saves right after a program change and a few edits: the save holds the program with the later edits, and
// nothing it sets off calls into the host while the host is inside getState. The host is of the strict kind
// (tests/host/StrictHost.h): it holds a lock of its own (not recursive) around its calls into the plug-in and takes it
// again in every call the plug-in makes into it, and records a call that would deadlock it instead of hanging.
//
// It runs with the plug-in's loop on its own thread (no editor shown) and on the host's loop (an editor shown,
// running and held), and lets go of instances while what the plug-in set off may still be on its way.

#include "host/EditorDesign.h"
#include "host/StrictHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <thread>

using namespace sylvane::test;
using namespace Steinberg;

namespace
{
/** The plug-in's loop and where the host works, as one seed chooses them. */
struct Round
{
    bool loopHeld, changeOnWorker, saveOnWorker;

    juce::String describe() const
    {
        return juce::String (loopHeld ? "loop held blocked" : "loop running") + ", program change on the "
             + (changeOnWorker ? "worker" : "UI thread") + ", save on the " + (saveOnWorker ? "worker" : "UI thread");
    }
};

void pump (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

/** Two hundred seeds of: a program change and edits of some parameters after it, then a save at once, on the
    threads the seed picks. The state saved must be the program with the edits, as an instance given the same
    requests one after the other holds them, and no save may set off a call into the host while it runs. */
void runSeeds (StrictHost& host, bool onTheHostsLoop)
{
    StrictHost reference, reopened;
    ASSERT_TRUE (host.isReady() && reference.isReady() && reopened.isReady());
    juce::StringArray failures;

    for (int seed = 0; seed < 200 && failures.size() < 5; ++seed)
    {
        juce::Random random (seed);
        const Round round { onTheHostsLoop && (seed & 1) != 0, (seed & 2) != 0, (seed & 4) != 0 };
        const auto before = host.held();
        const auto previous = juce::roundToInt (before[0] * (host.numPrograms - 1));
        const auto program = 1 + (previous + random.nextInt (host.numPrograms - 2)) % (host.numPrograms - 1);

        std::vector<std::pair<Vst::ParamID, double>> edits;

        // Mix Lock is left alone: it changes what a load does with the mix, so its edit is not a plain later value.
        for (auto id : host.ownIds)
            if (random.nextFloat() < 0.3f && id != host.mixLockId)
                edits.emplace_back (id, random.nextDouble());

        // What the requests lead to when the plug-in takes them one after the other.
        reference.restore (host.save());
        reference.changeProgram (program);
        reference.edit (edits);
        const auto expected = reference.held();

        host.loopHeld = round.loopHeld;
        juce::MemoryBlock saved;
        auto change = [&] { host.changeProgram (program); host.edit (edits); };
        auto save = [&] { saved = host.save(); };

        auto onWorker = [&] (std::function<void()> work)
        {
            std::atomic<bool> done { false };
            std::thread worker ([&] { work(); done = true; });

            while (onTheHostsLoop && ! round.loopHeld && ! done)
                pump (1);

            worker.join();
        };

        if (round.changeOnWorker) onWorker (change); else change();
        if (round.saveOnWorker) onWorker (save); else save();

        host.loopHeld = false;
        reopened.restore (saved);
        const auto differences = differencesBetween (reopened.held(), expected, host, [&] (size_t i)
        {
            juce::String known;
            known << " (" << before[i] << " before the round";

            for (const auto& [id, value] : edits)
                if (i > 0 && id == host.ownIds[i - 1])
                    known << ", edited to " << value;

            return known + ")";
        });

        if (differences.isNotEmpty())
            failures.add ("seed " + juce::String (seed) + " (" + round.describe() + "): " + differences);

        if (! host.faults.isEmpty())
            failures.add ("seed " + juce::String (seed) + " (" + round.describe() + "): " + host.faults.joinIntoString ("; "));

        host.faults.clear();
    }

    EXPECT_EQ (failures.joinIntoString ("\n"), juce::String());
}

/** Two hundred seeds of: a fresh instance, a program change and edits after it, a save at once on a worker with the
    host's lock held, and the instance let go between 0 and 100 ms after the save, on the same worker, while what the
    program change set off may still be on its way from the plug-in's loop. With a click, the editor is shown and the
    user presses on a knob while the save runs: the press reaches the host (beginEdit) on the UI thread, which then
    waits for the host's lock. No call may come from inside getState or the release, none may wait past its limit,
    and the state saved must be the program with the edits. */
void runLetGoSeeds (bool clickDuringSave)
{
    StrictHost reference, reopened;
    ASSERT_TRUE (reference.isReady() && reopened.isReady());

    XTestDriver driver;

    if (clickDuringSave)
    {
        ASSERT_TRUE (driver.isReady()) << driver.problem();
    }

    const auto defaults = reference.save();
    juce::StringArray failures;

    for (int seed = 0; seed < 200 && failures.size() < 5; ++seed)
    {
        juce::Random random (seed);
        StrictHost host (clickDuringSave);
        ASSERT_TRUE (host.isReady());

        if (clickDuringSave)
        {
            ASSERT_TRUE (host.open());
            ASSERT_TRUE (awaitEffect ("the editor's view", [&] { return host.viewShows (driver, EditorDesign::lightBackground); },
                                      "opening it"));
        }

        const auto program = 1 + random.nextInt (host.numPrograms - 1);
        std::vector<std::pair<Vst::ParamID, double>> edits;

        for (auto id : host.ownIds)
            if (random.nextFloat() < 0.3f && id != host.mixLockId && host.nameOf (id) != "Mod Depth")
                edits.emplace_back (id, random.nextDouble());

        reference.restore (defaults);
        reference.changeProgram (program);
        reference.edit (edits);
        const auto expected = reference.held();

        const auto delay = random.nextInt (101);
        juce::MemoryBlock saved;
        std::atomic<bool> savedAlready { false }, editorClosed { ! clickDuringSave }, done { false }, pressWanted { false };
        juce::String toldAtOnce;

        std::thread worker ([&]
        {
            const auto restarts = host.restarts.load();
            host.changeProgram (program);
            host.edit (edits);
            // The host heard of the program before the call returned. An edited switch shows the value the host
            // sent, which the controller keeps as sent.
            auto shown = host.controllersValues();

            for (const auto& edit : edits)
            {
                const auto entry = (size_t) (std::find (host.ownIds.begin(), host.ownIds.end(), edit.first) - host.ownIds.begin()) + 1;
                shown[entry] = expected[entry];
            }

            toldAtOnce = differencesBetween (shown, expected, reference);

            if (clickDuringSave)
            {
                // The notice of the program change reaches the host on its UI thread first: a call of the plug-in's
                // waiting there for the host's lock would keep the press from reaching the editor.
                for (int waited = 0; host.restarts.load() == restarts && waited < lostEventMs; ++waited)
                    juce::Thread::sleep (1);

                // The user's press waits in the host for the lock that the host holds around its save.
                host.takeTheLock();
                host.callArrived = false;
                pressWanted = true;

                for (int waited = 0; ! host.callArrived && waited < lostEventMs; ++waited)
                    juce::Thread::sleep (1);

                saved = host.saveHoldingTheLock();
                host.letGoOfTheLock();
            }
            else
            {
                saved = host.save();
            }

            savedAlready = true;

            // The host closes the editor's window on its UI thread first.
            for (int waited = 0; ! editorClosed && waited < lostEventMs; ++waited)
                juce::Thread::sleep (1);

            juce::Thread::sleep (delay);
            host.letGo();
            done = true;
        });

        bool pressed = false;

        while (! done)
        {
            pump (1);

            if (pressWanted && ! pressed)
            {
                driver.press ({ host.nativeWindow(), EditorDesign::modDepthKnob });
                pressed = true;
            }

            if (savedAlready && ! editorClosed)
            {
                // The user lets go of the knob, and the host closes the editor once the gesture has ended: a press
                // the editor never saw end would stay down in the plug-in for the next instance's editor.
                if (pressed)
                {
                    const auto ends = host.gestureEnds.load();
                    driver.release ({ host.nativeWindow(), EditorDesign::modDepthKnob });

                    if (! awaitEffect ("the gesture's end", [&] { return host.gestureEnds.load() > ends; }, driver.lastEvent()))
                        failures.add ("seed " + juce::String (seed) + ": the gesture never ended after " + driver.lastEvent());
                }

                host.closeEditor();
                editorClosed = true;
            }
        }

        worker.join();

        if (clickDuringSave)
        {

            if (! host.callArrived)
                failures.add ("seed " + juce::String (seed) + ": the press never reached the host after " + driver.lastEvent());
        }

        reopened.restore (saved);
        const auto differences = differencesBetween (reopened.held(), expected, reference);

        const auto round = "seed " + juce::String (seed) + " (let go after " + juce::String (delay) + " ms): ";

        if (differences.isNotEmpty())
            failures.add (round + differences);

        if (toldAtOnce.isNotEmpty())
            failures.add (round + "the controller did not hold the program with the edits as the program change returned: " + toldAtOnce);

        if (! host.faults.isEmpty())
            failures.add (round + host.faults.joinIntoString ("; "));
    }

    EXPECT_EQ (failures.joinIntoString ("\n"), juce::String());
}
} // namespace

// No editor shown: the plug-in runs its messages on a thread of its own.
TEST (HostedEditorSaveAfterProgramChange, CallsNothingAndHoldsTheEditsOnThePluginsOwnLoop)
{
    StrictHost host;
    runSeeds (host, false);
}

// An editor shown in a host window: the plug-in runs its messages on the host's UI thread, this test's thread.
TEST (HostedEditorSaveAfterProgramChange, CallsNothingAndHoldsTheEditsOnTheHostsLoop)
{
    StrictHost host (true);
    ASSERT_TRUE (host.isReady());
    // The window belongs to the instance; showing it moves the plug-in's loop onto this thread.
    ASSERT_TRUE (host.open());
    XTestDriver driver;
    ASSERT_TRUE (awaitEffect ("the editor's view", [&] { return host.viewShows (driver, EditorDesign::lightBackground); }, "opening it"));
    runSeeds (host, true);
}

// A host lets go of an instance right after a program change and a save, on its UI thread, while the notice of the
// program's load is still to go out from the plug-in's own loop (or is going out): it must neither run on a freed
// controller or processor nor reach the host after it has terminated the controller. Under AddressSanitizer a notice
// sent from freed memory is reported.
TEST (HostedEditorSaveAfterProgramChange, InstancesLetGoWhileTheSavesNoticesAreOnTheirWayLeaveNothingBehind)
{
    juce::Random random (3);

    for (int round = 0; round < 40; ++round)
    {
        StrictHost host (round % 2 == 1);
        ASSERT_TRUE (host.isReady());

        // Every other round shows the editor, then closes it with the instance: the plug-in's loop moves back to a
        // thread of its own while the notice waits.
        if (round % 2 == 1)
        {
            ASSERT_TRUE (host.open());
        }

        // A host that takes a while over each call: the load's notice is still going out when the host lets go.
        host.callMilliseconds = 2;
        host.changeProgram (1 + round % (host.numPrograms - 1));
        host.save();
        juce::Thread::sleep (40 + random.nextInt (60));
    }

    SUCCEED();
}

namespace
{
/** The preset a saved state names, and its values by parameter identifier. */
struct SavedPreset
{
    juce::String name;
    std::map<juce::String, double> values;
};

SavedPreset presetIn (const juce::MemoryBlock& state)
{
    SavedPreset preset;
    const auto root = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());

    if (root == nullptr)
        return preset;

    if (auto* element = root->getChildByName ("SylvanePreset"))
    {
        preset.name = element->getStringAttribute ("name");

        if (auto* parameters = element->getChildByName ("Parameters"))
            for (auto* entry : parameters->getChildIterator())
                preset.values[entry->getStringAttribute ("id")] = entry->getDoubleAttribute ("value");
    }

    return preset;
}
} // namespace

// The user steps through the factory presets with the editor's arrow while the host saves again and again on a
// worker: every save holds one whole preset, its name with its own values, never a name with the values of the
// preset before it.
TEST (HostedEditorSaveAfterProgramChange, SavesDuringThePresetArrowsLoadsHoldOneWholePresetEach)
{
    StrictHost host (true), reference;
    ASSERT_TRUE (host.isReady() && reference.isReady());
    XTestDriver driver;
    ASSERT_TRUE (driver.isReady()) << driver.problem();

    // What each factory preset holds once loaded.
    std::map<juce::String, SavedPreset> loaded;

    for (int program = 0; program < reference.numPrograms; ++program)
    {
        reference.changeProgram (program);
        auto preset = presetIn (reference.save());
        loaded[preset.name] = preset;
    }

    ASSERT_EQ ((int) loaded.size(), reference.numPrograms);
    ASSERT_TRUE (host.open());
    ASSERT_TRUE (awaitEffect ("the editor's view", [&] { return host.viewShows (driver, EditorDesign::lightBackground); }, "opening it"));

    std::mutex savesLock;
    std::vector<juce::MemoryBlock> saves;
    juce::String lastSavedName;
    std::atomic<bool> stepping { true };

    std::thread worker ([&]
    {
        while (stepping)
        {
            auto state = host.save();
            const auto name = presetIn (state).name;
            const std::scoped_lock lock (savesLock);
            saves.push_back (std::move (state));
            lastSavedName = name;
        }
    });

    const auto latestSavedName = [&]
    {
        const std::scoped_lock lock (savesLock);
        return lastSavedName;
    };

    ASSERT_TRUE (awaitEffect ("the host's first save", [&] { return latestSavedName().isNotEmpty(); }, "starting the saves"));

    // Each step waits until a save holds the preset it loaded, however the machine shares its time between the
    // saves and the loads.
    for (int click = 0; click < 40; ++click)
    {
        const auto before = latestSavedName();
        const auto handled = driver.pressesHandledInside (host.nativeWindow());
        driver.click ({ host.nativeWindow(), EditorDesign::nextArrow });
        const auto reached = awaitEffect ("the plug-in's handling of the press",
                                          [&] { return driver.pressesHandledInside (host.nativeWindow()) > handled; }, driver.lastEvent())
                          && awaitEffect ("a save of the next preset after " + before, [&] { return latestSavedName() != before; },
                                          driver.lastEvent());
        EXPECT_TRUE (reached);

        if (! reached)
            break;
    }

    stepping = false;
    worker.join();
    host.closeEditor();

    juce::StringArray torn;
    std::set<juce::String> names;

    for (const auto& state : saves)
    {
        const auto saved = presetIn (state);
        names.insert (saved.name);
        const auto& expected = loaded[saved.name];

        // The delay times are left out: a synced delay plays (and a loaded preset saves) the note value its time
        // falls in, which the same preset can reach from two times.
        for (const auto& [id, value] : expected.values)
            if (id != "predly" && id != "dly" && std::abs (saved.values.count (id) > 0 ? saved.values.at (id) - value : 1.0e9) > 1.0e-4 * juce::jmax (1.0, std::abs (value)))
                torn.addIfNotAlreadyThere (saved.name + " saved with " + id + " at " + juce::String (saved.values.count (id) > 0 ? saved.values.at (id) : -1.0)
                                           + " where it holds " + juce::String (value));
    }

    EXPECT_GE ((int) names.size(), std::min (40, reference.numPrograms)) << "the arrows stepped through the presets";
    EXPECT_EQ (torn.joinIntoString ("\n"), juce::String());
    EXPECT_EQ (host.faults.joinIntoString ("; "), juce::String());
}

// A host that closes the project right after saving it: the instance is let go while what the program change set off
// may still be on its way from the plug-in's own loop.
TEST (HostedEditorSaveAfterProgramChange, LettingGoRightAfterTheSaveWaitsForNothing)
{
    runLetGoSeeds (false);
}

// The same, with the user pressing on a knob while the host saves: the press reaches the host, which makes it wait
// for the lock held around the save. The save must not wait for the press.
TEST (HostedEditorSaveAfterProgramChange, APressInTheEditorDuringTheSaveWaitsForTheSaveAndNothingWaitsForIt)
{
    runLetGoSeeds (true);
}

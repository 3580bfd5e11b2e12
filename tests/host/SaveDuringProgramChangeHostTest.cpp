// A host saves right after a program change and a few edits, before the plug-in's loop has loaded the program: the
// save holds the program with the later edits, and nothing it sets off calls into the host while the host is inside
// getState. The host here is of the strict kind: it holds a lock of its own (not recursive) around getState and
// takes it again in every call the plug-in makes into it, so a call made from inside the save deadlocks it on one
// thread, and a call made from another thread while the save waits for that thread deadlocks it on two. The test
// host records such calls instead of hanging, and gives up on a lock after two seconds.
//
// It talks to the bundle through the VST3 interfaces directly, as tests/host/DirectViewHost.h does, and runs with the
// plug-in's loop on its own thread (no editor shown) and on the host's loop (an editor shown, running and held).

#include "host/DirectViewHost.h"
#include "host/EditorDesign.h"
#include "support/XTestDriver.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor", "-Wshadow", "-Wunused-parameter", "-Wextra-semi")
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstunits.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <map>
#include <set>
#include <thread>

using namespace sylvane::test;
using namespace Steinberg;

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor")

namespace
{
/** A stream over a block in memory, as a host keeps a saved state. */
class MemoryStream : public IBStream
{
public:
    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        const auto count = juce::jlimit (0, (int) bytes.getSize() - position, (int) numBytes);
        std::memcpy (buffer, static_cast<const char*> (bytes.getData()) + position, (size_t) count);
        position += count;

        if (numBytesRead != nullptr)
            *numBytesRead = count;

        return kResultOk;
    }

    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        if (numBytes < 0)
            return kInvalidArgument;

        if ((size_t) (position + numBytes) > bytes.getSize())
            bytes.setSize ((size_t) (position + numBytes));

        bytes.copyFrom (buffer, position, (size_t) numBytes);
        position += numBytes;

        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;

        return kResultOk;
    }

    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
    {
        const auto base = mode == IBStream::kIBSeekSet ? 0 : mode == IBStream::kIBSeekCur ? position : (int) bytes.getSize();
        position = juce::jlimit (0, (int) bytes.getSize(), (int) (base + pos));

        if (result != nullptr)
            *result = position;

        return kResultOk;
    }

    tresult PLUGIN_API tell (int64* pos) override
    {
        if (pos != nullptr)
            *pos = position;

        return kResultOk;
    }

    tresult PLUGIN_API queryInterface (const TUID, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return 1000; }
    uint32 PLUGIN_API release() override { return 1000; }

    juce::MemoryBlock bytes;
    int position = 0;
};

juce::String textOf (const Vst::String128& text)
{
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
}

/** Marks the current thread while the host calls into the plug-in. */
struct HostsCall
{
    HostsCall() { ++depth; }
    ~HostsCall() { --depth; }

    static thread_local int depth;
};

thread_local int HostsCall::depth = 0;

/** The host's side of one plug-in instance: its component and controller, and a component handler that takes the
    host's lock, as a host that guards its project with one lock does. */
class StrictHost : public Vst::IComponentHandler
{
public:
    explicit StrictHost (bool makeView = false) : instance (std::make_unique<DirectViewHost> (makeView))
    {
        if (auto* controller = instance->getController())
        {
            controller->setComponentHandler (this);

            for (int32 i = 0; i < controller->getParameterCount(); ++i)
            {
                Vst::ParameterInfo info {};
                controller->getParameterInfo (i, info);

                if ((info.flags & Vst::ParameterInfo::kIsProgramChange) != 0)
                {
                    programId = info.id;
                    numPrograms = info.stepCount + 1;
                }
                else if ((info.flags & Vst::ParameterInfo::kIsBypass) == 0)
                {
                    ownIds.push_back (info.id);

                    if (textOf (info.title) == "Mix Lock")
                        mixLockId = info.id;
                }
            }
        }
    }

    ~StrictHost()
    {
        const HostsCall call;
        if (instance != nullptr)
            if (auto* controller = instance->getController())
                controller->setComponentHandler (nullptr);

        instance.reset();

        // A call already under way finishes in a whole handler.
        for (int waited = 0; callsUnderWay.load() > 0 && waited < 3000; ++waited)
            juce::Thread::sleep (1);
    }

    bool isReady() const
    {
        return instance->getComponent() != nullptr && programId != Vst::kNoParamId && mixLockId != Vst::kNoParamId && numPrograms > 2;
    }

    Vst::IEditController& controller() const { return *instance->getController(); }

    /** Shows the editor in a host window of its own: the plug-in then runs its messages on the host's loop. */
    bool open() { return instance->open ({ 40, 40 }); }

    /** Closes the editor's window, on the UI thread, as a host does before it lets go of an instance. */
    void closeEditor() { instance->close(); }

    /** The host window's X window, in which the editor lies at the top left. */
    void* nativeWindow() const { return instance->nativeWindow(); }

    juce::String programName (int program) const
    {
        Vst::String128 name {};
        auto* units = FUnknownPtr<Vst::IUnitInfo> (&controller()).getInterface();

        if (units == nullptr)
            return {};

        Vst::ProgramListInfo list {};
        units->getProgramListInfo (0, list);
        units->getProgramName (list.id, program, name);
        return textOf (name);
    }

    juce::String nameOf (Vst::ParamID id) const
    {
        for (int32 i = 0; i < controller().getParameterCount(); ++i)
        {
            Vst::ParameterInfo info {};

            if (controller().getParameterInfo (i, info) == kResultOk && info.id == id)
                return textOf (info.title);
        }

        return juce::String (id);
    }

    void changeProgram (int program)
    {
        const HostsCall call;
        controller().setParamNormalized (programId, program / (double) (numPrograms - 1));
    }

    void edit (const std::vector<std::pair<Vst::ParamID, double>>& edits)
    {
        const HostsCall call;
        for (const auto& [id, value] : edits)
            controller().setParamNormalized (id, value);
    }

    /** Saves as the strict host does, on the calling thread: its lock held, every call that reaches it meanwhile
        recorded. Returns the state. */
    juce::MemoryBlock save()
    {
        const std::lock_guard<std::timed_mutex> hold (lock);
        return saveHoldingTheLock();
    }

    /** The same, for a caller that holds the host's lock already. */
    juce::MemoryBlock saveHoldingTheLock()
    {
        const HostsCall call;
        MemoryStream stream;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        owner = std::this_thread::get_id();
        saving = true;
        instance->getComponent()->getState (&stream);
        saving = false;
        owner = std::thread::id();
        lastSaveMilliseconds = juce::Time::getMillisecondCounterHiRes() - start;
        return stream.bytes;
    }

    /** Lets go of the instance as a host closing a project does: with its lock held, on the calling thread, the
        controller terminated and released, then the component. A call the plug-in makes meanwhile, from any thread,
        waits for the lock; one made from inside the release, on this thread, is recorded as a deadlock. */
    void letGoUnderTheLock()
    {
        const HostsCall call;
        const std::lock_guard<std::timed_mutex> hold (lock);
        owner = std::this_thread::get_id();
        instance.reset();
        owner = std::thread::id();
    }

    /** Takes and holds the host's lock, as a host does around its own work, until letGoOfTheLock. */
    void takeTheLock() { lock.lock(); }
    void letGoOfTheLock() { lock.unlock(); }

    /** Set as soon as a call of the plug-in's reaches the host (before it waits for the lock), and cleared by the
        caller. */
    std::atomic<bool> callArrived { false };

    /** Restores a state, then has the controller read back what the plug-in holds, as a host opening a project does. */
    void restore (const juce::MemoryBlock& state)
    {
        const HostsCall call;
        restoreComponent (state);
        MemoryStream stream;
        stream.bytes = state;
        controller().setComponentState (&stream);
    }

    /** Restores a state into the component alone: the controller hears of its values from the plug-in's loop. */
    void restoreComponent (const juce::MemoryBlock& state)
    {
        const HostsCall call;
        MemoryStream stream;
        stream.bytes = state;
        instance->getComponent()->setState (&stream);
    }

    /** The program and every parameter of the plug-in's own, as the plug-in holds them. */
    std::vector<double> held()
    {
        restore (save());
        return controllersValues();
    }

    /** The program and every parameter of the plug-in's own, as the controller shows them to the host now. */
    std::vector<double> controllersValues()
    {
        std::vector<double> values { controller().getParamNormalized (programId) };

        for (auto id : ownIds)
            values.push_back (controller().getParamNormalized (id));

        return values;
    }

    /** Calls that reached the host on a thread that was inside none of the host's own calls into the plug-in: from
        the plug-in's own loop (or another thread of its own). */
    std::atomic<int> callsFromThePluginsOwnThreads { 0 };

    /** How long each call into the host takes. */
    int callMilliseconds = 0;

    /** Set while the round holds the plug-in's loop blocked. */
    std::atomic<bool> loopHeld { false };

    Vst::ParamID programId = Vst::kNoParamId, mixLockId = Vst::kNoParamId;
    int numPrograms = 0;
    std::vector<Vst::ParamID> ownIds;

    double lastSaveMilliseconds = 0.0;

    /** Calls that reached the host while it was inside getState, and calls that would have deadlocked it. */
    juce::StringArray faults;

private:
    // Every call that arrives while the host is inside getState is looked at. One made on the saving thread
    // deadlocks this host. One made on another thread waits for the host's lock, which is fine as long as the save
    // waits for nothing: should it wait for that thread, the call waits past the limit below. A save sets off no call
    // at all: while the plug-in's loop is held, none may arrive (one arriving from the running loop is the tail of a
    // load it ran before the save).
    tresult arrive (const char* name)
    {
        ++callsUnderWay;
        callArrived = true;

        if (HostsCall::depth == 0)
        {
            ++callsFromThePluginsOwnThreads;
        }

        const juce::ScopeGuard done { [this] { --callsUnderWay; } };

        if (callMilliseconds > 0)
            juce::Thread::sleep (callMilliseconds);

        if (owner.load() == std::this_thread::get_id())
        {
            note (juce::String (name) + (saving ? " from inside getState" : " from inside the release")
                  + ": the host deadlocks on one thread");
            return kResultOk;
        }

        if (saving && loopHeld)
            note (juce::String (name) + " while the host was inside getState, with the plug-in's loop held");

        if (! lock.try_lock_for (std::chrono::seconds (2)))
        {
            note (juce::String (name) + " waited past its limit for the host's lock: the host deadlocks on two threads");
            return kResultOk;
        }

        lock.unlock();
        return kResultOk;
    }

    void note (const juce::String& fault)
    {
        const std::lock_guard<std::mutex> l (faultsLock);
        faults.addIfNotAlreadyThere (fault);
    }

    tresult PLUGIN_API beginEdit (Vst::ParamID) override { return arrive ("beginEdit"); }
    tresult PLUGIN_API performEdit (Vst::ParamID, Vst::ParamValue) override { return arrive ("performEdit"); }
    tresult PLUGIN_API endEdit (Vst::ParamID) override { return arrive ("endEdit"); }
    tresult PLUGIN_API restartComponent (int32) override { return arrive ("restartComponent"); }

    tresult PLUGIN_API queryInterface (const TUID wanted, void** object) override
    {
        if (FUnknownPrivate::iidEqual (wanted, Vst::IComponentHandler::iid) || FUnknownPrivate::iidEqual (wanted, FUnknown::iid))
        {
            *object = static_cast<Vst::IComponentHandler*> (this);
            return kResultOk;
        }

        *object = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return 1000; }
    uint32 PLUGIN_API release() override { return 1000; }

    std::timed_mutex lock;
    std::atomic<std::thread::id> owner {};
    std::atomic<bool> saving { false };
    std::atomic<int> callsUnderWay { 0 };
    std::mutex faultsLock;

    // Last, so that it goes first: a notice the plug-in's loop has under way when the host lets go of the instance
    // still finds this handler whole.
    std::unique_ptr<DirectViewHost> instance;
};

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

/** Where a state read back differs from the one expected, one entry each: the program exactly, the values with
    pluginval's kind of tolerance, as the host tests compare them (a delay time under tempo sync may keep any position
    within the note value it plays). annotate, when given, adds what the caller knows of entry i. */
juce::String differencesBetween (const std::vector<double>& actual, const std::vector<double>& expected, const StrictHost& host,
                                 const std::function<juce::String (size_t)>& annotate = nullptr)
{
    juce::String differences;

    for (size_t i = 0; i < expected.size(); ++i)
        if (std::abs (actual[i] - expected[i]) > (i == 0 ? 1.0e-4 : 0.05))
            differences << (i == 0 ? juce::String ("program") : host.nameOf (host.ownIds[i - 1])) << ": " << actual[i]
                        << " instead of " << expected[i] << (annotate != nullptr ? annotate (i) : juce::String()) << "; ";

    return differences;
}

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

    // Lets what was set off so far reach the host, on whichever thread runs the plug-in's loop.
    auto settle = [onTheHostsLoop]
    {
        if (onTheHostsLoop)
            pump (40);
        else
            juce::Thread::sleep (40);
    };

    for (int seed = 0; seed < 200 && failures.size() < 5; ++seed)
    {
        juce::Random random (seed);
        const Round round { onTheHostsLoop && (seed & 1) != 0, (seed & 2) != 0, (seed & 4) != 0 };
        const auto before = host.held();

        // What that restore set off reaches the host first: a round's save is to meet only what its round sets off.
        settle();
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
        reference.save(); // loads the program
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

        // Whatever the save set off reaches the host by now, outside getState.
        settle();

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

        if (host.lastSaveMilliseconds > 2000.0)
            failures.add ("seed " + juce::String (seed) + " (" + round.describe() + "): the save took "
                          + juce::String (host.lastSaveMilliseconds, 0) + " ms");

        if (differences.isNotEmpty())
            failures.add ("seed " + juce::String (seed) + " (" + round.describe() + "): " + differences);

        if (! host.faults.isEmpty())
            failures.add ("seed " + juce::String (seed) + " (" + round.describe() + "): " + host.faults.joinIntoString ("; "));

        host.faults.clear();
    }

    EXPECT_EQ (failures.joinIntoString ("\n"), juce::String());

    // On a loop of its own, the plug-in tells the host of a program change at once, on the thread that asked for it:
    // nothing it does afterwards calls into the host from that loop, where the call could meet a host that is letting
    // go of the instance under its lock.
    if (! onTheHostsLoop)
    {
        EXPECT_EQ (host.callsFromThePluginsOwnThreads.load(), 0);
    }
}

/** Two hundred seeds of: a fresh instance, a program change and edits after it, a save at once on a worker with the
    host's lock held, and the instance let go under the lock between 0 and 100 ms after the save, on the same worker.
    With a click, the editor is shown and the user presses on a knob while the save runs: the press reaches the host
    (beginEdit) on the UI thread, which then waits for the host's lock. No call may come from inside getState or the
    release, none may wait past its limit, and the state saved must be the program with the edits. */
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
            pump (50);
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
            for (int waited = 0; ! editorClosed && waited < 3000; ++waited)
                juce::Thread::sleep (1);

            juce::Thread::sleep (delay);
            host.letGoUnderTheLock();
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
                driver.release ({ host.nativeWindow(), EditorDesign::modDepthKnob });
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

        if (host.lastSaveMilliseconds > 2000.0)
            failures.add (round + "the save took " + juce::String (host.lastSaveMilliseconds, 0) + " ms");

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
    pump (300);
    runSeeds (host, true);
}

// A host lets go of an instance right after a program change and a save, on its UI thread, while the notices of the
// program's load are still to go out from the plug-in's own loop (or are going out): they must neither run on a freed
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
        // thread of its own while the load waits.
        if (round % 2 == 1)
        {
            // The window manager first moves the focus off the windows of the instance let go last: showing a
            // window asks the server about the focused one.
            pump (100);
            ASSERT_TRUE (host.open());
            pump (50);
        }

        // A host that takes a while over each call: the load's notices are still going out when the host lets go.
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

        for (int waited = 0; waited < 100; ++waited)
        {
            auto preset = presetIn (reference.save());

            if (preset.name == reference.programName (program))
            {
                loaded[preset.name] = preset;
                break;
            }

            juce::Thread::sleep (2);
        }
    }

    ASSERT_EQ ((int) loaded.size(), reference.numPrograms);
    ASSERT_TRUE (host.open());
    pump (200);

    std::vector<juce::MemoryBlock> saves;
    std::atomic<bool> stepping { true };

    std::thread worker ([&]
    {
        while (stepping)
        {
            saves.push_back (host.save());
            std::this_thread::yield();
        }
    });

    for (int click = 0; click < 40; ++click)
    {
        const auto handled = driver.pressesHandledInside (host.nativeWindow());
        driver.click ({ host.nativeWindow(), EditorDesign::nextArrow });
        const auto reached = awaitEffect ("the plug-in's handling of the press",
                                          [&] { return driver.pressesHandledInside (host.nativeWindow()) > handled; }, driver.lastEvent());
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

    EXPECT_GE ((int) names.size(), 20) << "the arrows stepped through the presets";
    EXPECT_GT (saves.size(), 100u);
    EXPECT_EQ (torn.joinIntoString ("\n"), juce::String());
    EXPECT_EQ (host.faults.joinIntoString ("; "), juce::String());
}

// A host that closes the project right after saving it: the instance is let go under the lock the host holds around
// its save, while what the program change set off may still be on its way from the plug-in's own loop.
TEST (HostedEditorSaveAfterProgramChange, LettingGoUnderTheHostsLockRightAfterTheSaveWaitsForNothing)
{
    runLetGoSeeds (false);
}

// The same, with the user pressing on a knob while the host saves: the press reaches the host, which makes it wait
// for the lock held around the save. The save must not wait for the press.
TEST (HostedEditorSaveAfterProgramChange, APressInTheEditorDuringTheSaveWaitsForTheSaveAndNothingWaitsForIt)
{
    runLetGoSeeds (true);
}

// A host's program change and its parameter edits, through the built bundle and JUCE's own host: the plug-in loads a
// program as the controller hands it over, and the result must be as if every request had run in the order the host
// made it. These check what a host sees, with the host's loop stepped or running beside a worker thread as a
// validator's is.
//
// A JUCE host queues values set on other threads and hands them to the controller at its next timer tick or state
// call, in parameter order (the wrapper's Program last); the tests hand them over where the host would have.

#include "host/HostStateSupport.h"
#include "host/HostedEditor.h"
#include "support/SavedState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace sylvane::test;

namespace
{
/** An instance with its plug-in view created, as a host showing the editor has it. */
struct InstanceWithView
{
    InstanceWithView() : plugin (createPlugin())
    {
        if (plugin == nullptr)
            return;

        view.reset (plugin->createEditor());
        viewMade = view != nullptr;
        programParameter = findParameter (*plugin, "Program");
        // The wrapper's Bypass and Program come after the plug-in's own.
        ownParameters = plugin->getParameters().size() - 2;
    }

    ~InstanceWithView() { view.reset(); }

    bool isReady() const { return plugin != nullptr && viewMade && programParameter != nullptr; }

    /** The parameter the wrapper adds for the program list. */
    juce::AudioProcessorParameter& program() const { return *programParameter; }

    /** The host's value of the Program parameter for this program number. */
    float programValue (int index) const
    {
        return static_cast<float> (index) / static_cast<float> (plugin->getNumPrograms() - 1);
    }

    /** The plug-in's own parameters, each set to a random value. */
    void setRandomValues (juce::Random& random) const
    {
        for (int i = 0; i < ownParameters; ++i)
            plugin->getParameters()[i]->setValueNotifyingHost (random.nextFloat());
    }

    /** What the plug-in's own parameters hold now, as the host sees them. */
    Snapshot held() const
    {
        Snapshot snapshot;

        for (int i = 0; i < ownParameters; ++i)
            snapshot.add (*plugin->getParameters()[i], plugin->getParameters()[i]->getValue());

        return snapshot;
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> view;
    bool viewMade = false;
    juce::AudioProcessorParameter* programParameter = nullptr;
    int ownParameters = 0;
};

/** What a state holds, as a host reads it from a new instance given that state. */
Snapshot asSavedIn (const juce::MemoryBlock& state)
{
    auto reader = createPlugin();
    restore (*reader, state);
    return valuesOf (*reader);
}
} // namespace

// The order as a host makes it: from a background thread the Program, then every parameter; the host hands each
// over to the controller before the next. The later values stand, in what the host sees and in what plays; the
// program's preset is the current preset all the same.
TEST (HostProgramOrder, EditsAfterAProgramChangeSurviveItsLoad)
{
    InstanceWithView instance;
    ASSERT_TRUE (instance.isReady());
    auto& plugin = *instance.plugin;
    constexpr int target = 5;

    juce::Random random (25);
    juce::WaitableEvent programSet, programHandedOver;
    std::thread host ([&]
                      {
                          instance.program().setValueNotifyingHost (instance.programValue (target));
                          programSet.signal();
                          programHandedOver.wait();
                          instance.setRandomValues (random);
                      });

    programSet.wait();
    stateOf (plugin); // hands the program change to the controller
    programHandedOver.signal();
    host.join();
    const auto saved = stateOf (plugin); // hands the parameter values over
    const auto later = instance.held();

    EXPECT_EQ (currentPresetName (plugin), plugin.getProgramName (target));

    auto reader = createPlugin();
    restore (*reader, saved);
    EXPECT_EQ (describe (*reader, later), juce::String()) << "what plays";

    // A program change with no edits after it loads its whole preset: the same as a fresh instance that loads it.
    InstanceWithView reference;
    ASSERT_TRUE (reference.isReady());
    constexpr int next = 9;

    for (auto* one : { &instance, &reference })
    {
        std::thread other ([&] { one->program().setValueNotifyingHost (one->programValue (next)); });
        other.join();
        ASSERT_TRUE (waitForPreset (*one->plugin, one->plugin->getProgramName (next)));
    }

    // Presets never carry Freeze and Mix Lock, and Mix Lock on keeps the mix through a load: those stay as the
    // random values left them. The rest is the preset's.
    auto expected = asSavedIn (stateOf (*reference.plugin));
    const auto mixLockOn = findParameter (plugin, "Mix Lock")->getValue() >= 0.5f;

    for (int i = 0; i < later.texts.size(); ++i)
    {
        const auto name = plugin.getParameters()[i]->getName (64);

        if (name == "Freeze" || name == "Mix Lock" || (name == "Mix" && mixLockOn))
        {
            expected.texts.set (i, later.texts[i]);
            expected.values[(size_t) i] = later.values[(size_t) i];
        }
    }

    restore (*reader, stateOf (plugin));
    EXPECT_EQ (describe (*reader, expected), juce::String());
}

namespace
{
/** Runs the host's side of a test on its own thread while this thread, the host's message thread, keeps its loop
    running, as a validator does: parameter values are set from the worker, state calls are made on the message
    thread and the worker waits for them. */
template <typename Body>
void runWhileTheLoopRuns (Body&& body)
{
    std::atomic<bool> finished { false };
    std::thread worker ([&] { body(); finished = true; });

    while (! finished)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    worker.join();
}

/** From the worker: runs the call on the message thread and waits for it. */
template <typename Call>
void onMessageThread (Call&& call)
{
    juce::WaitableEvent done;
    juce::MessageManager::callAsync ([&] { call(); done.signal(); });
    done.wait();
}

/** From the worker: returns once the host's timers have ticked twice since the call. The host hands values queued
    from other threads to the plug-in's controller at each tick of its 60 Hz timer, which comes before a timer of
    longer interval started later, however slow the machine: a value queued before the call has been handed over. */
void waitForTheHostsTimerTicks()
{
    struct Ticks : public juce::Timer
    {
        void timerCallback() override
        {
            if (++count == 2)
            {
                stopTimer();
                done.signal();
            }
        }

        int count = 0;
        juce::WaitableEvent done;
    } ticks;

    onMessageThread ([&] { ticks.startTimer (20); });
    ticks.done.wait();
}

/** An instance whose editor a host window shows, so that the plug-in runs its messages on the host's loop (a
    validator's GUI tests leave it so, and so does any host showing the editor). Tests that use it are named
    HostedEditor...: their window is on the display the editor tests grab, so they take their turn with those. */
struct InstanceInAHostWindow : public InstanceWithView
{
    InstanceInAHostWindow()
    {
        if (isReady())
            window = std::make_unique<HostedEditorWindow> (view.release(), juce::Point<int> { 40, 40 });
    }

    ~InstanceInAHostWindow() { window.reset(); }

    /** Whether a program load's values reach the host on its message thread. */
    bool loadsReportOnTheMessageThread()
    {
        struct Watch : public juce::AudioProcessorParameter::Listener
        {
            void parameterValueChanged (int, float) override
            {
                if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
                    elsewhere = true;
                ++changes;
            }

            void parameterGestureChanged (int, bool) override {}

            std::atomic<int> changes { 0 };
            std::atomic<bool> elsewhere { false };
        } watch;

        auto& watched = *plugin->getParameters()[0];
        watched.addListener (&watch);
        program().setValueNotifyingHost (programValue (1));
        waitFor ([&] { return watch.changes > 0; });
        watched.removeListener (&watch);
        return watch.changes > 0 && ! watch.elsewhere;
    }

    std::unique_ptr<HostedEditorWindow> window;
};

/** What the plug-in plays now, as a host reads it back from the plug-in's save. */
Snapshot asHeld (juce::AudioPluginInstance& plugin)
{
    return asSavedIn (stateOf (plugin));
}
} // namespace

// The order a validator's automation test makes, with the loop running all along: from a background thread the
// Program, then, once the host's timer has handed it over, every parameter, a moment later or at once. The plug-in
// runs its loop on its own thread, or on the host's once a host window has shown the editor. The result is that of
// an instance given the same requests one after the other.
TEST (HostedEditorProgramOrder, EditsAfterAProgramChangeHoldWhileTheLoopRuns)
{
    InstanceWithView onItsOwnThread;
    InstanceInAHostWindow onTheHostsLoop;
    InstanceWithView reference;
    ASSERT_TRUE (onItsOwnThread.isReady() && onTheHostsLoop.isReady() && reference.isReady());
    ASSERT_TRUE (onTheHostsLoop.loadsReportOnTheMessageThread());

    for (auto* instance : { &onItsOwnThread, static_cast<InstanceWithView*> (&onTheHostsLoop) })
    {
        auto& plugin = *instance->plugin;

        for (int seed = 0; seed < 20; ++seed)
        {
            const auto target = 2 + seed % (plugin.getNumPrograms() - 2);

            runWhileTheLoopRuns ([&]
                                 {
                                     juce::Random random (seed);
                                     instance->program().setValueNotifyingHost (instance->programValue (target));
                                     waitForTheHostsTimerTicks();
                                     // The edits come at once or a little later, beside the plug-in's loop.
                                     juce::Thread::sleep (random.nextInt (20));
                                     instance->setRandomValues (random);
                                 });

            juce::Random random (seed);
            random.nextInt (20);
            reference.program().setValueNotifyingHost (reference.programValue (target));
            ASSERT_TRUE (waitForPreset (*reference.plugin, reference.plugin->getProgramName (target)));
            reference.setRandomValues (random);

            const auto expected = asHeld (*reference.plugin);
            auto reader = createPlugin();
            restore (*reader, stateOf (plugin));
            EXPECT_EQ (currentPresetName (plugin), plugin.getProgramName (target)) << "seed " << seed;
            EXPECT_EQ (describe (*reader, expected), juce::String()) << "seed " << seed;
        }
    }
}

// A validator's state round trip, every parameter the host may automate (the Program among them) set to random
// values from a background thread while the loop runs: save, other random values, restore. What the save holds
// comes back, as the host reads it; with the plug-in's loop its own and the host's.
TEST (HostedEditorProgramOrder, StateRoundTripsHoldWhileTheLoopRunsOverTwoHundredSeeds)
{
    InstanceWithView onItsOwnThread;
    InstanceInAHostWindow onTheHostsLoop;
    ASSERT_TRUE (onItsOwnThread.isReady() && onTheHostsLoop.isReady());
    ASSERT_TRUE (onTheHostsLoop.loadsReportOnTheMessageThread());
    juce::StringArray failures;

    for (auto* instance : { &onItsOwnThread, static_cast<InstanceWithView*> (&onTheHostsLoop) })
    {
        for (int seed = 0; seed < 200; ++seed)
        {
            auto& plugin = *instance->plugin;
            auto* bypass = findParameter (plugin, "Bypass");

            auto randomise = [&] (juce::Random& random)
            {
                for (auto* parameter : plugin.getParameters())
                    if (parameter != bypass)
                        parameter->setValueNotifyingHost (random.nextFloat());
            };

            Snapshot saved;

            runWhileTheLoopRuns ([&]
                                 {
                                     juce::Random random (seed);
                                     randomise (random);
                                     juce::MemoryBlock state;
                                     onMessageThread ([&] { plugin.getStateInformation (state); });
                                     onMessageThread ([&] { saved = asSavedIn (state); });
                                     randomise (random);
                                     onMessageThread ([&] { plugin.setStateInformation (state.getData(), (int) state.getSize()); });
                                 });

            // The plug-in's own parameters: JUCE's wrapper names a program position by rounding and selects one by
            // truncating, so a position between two steps has two readings.
            saved.texts.removeRange (instance->ownParameters, saved.texts.size());
            saved.values.resize ((size_t) instance->ownParameters);

            if (const auto differences = describe (plugin, saved); differences.isNotEmpty())
                failures.add ((instance == &onItsOwnThread ? "own thread, seed " : "host's loop, seed ") + juce::String (seed) + ":\n" + differences);
        }
    }

    EXPECT_EQ (failures.joinIntoString ("\n"), juce::String());
}

// A program change reaches the plug-in with one process block, a host edit of Feedback follows with the next, and
// the host saves at once: the save holds the program with the edit, every time.
TEST (HostProgramOrder, AnEditInTheBlockAfterAProgramChangeIsInASaveMadeAtOnce)
{
    auto plugin = createPlugin();
    auto reopened = createPlugin();
    ASSERT_TRUE (plugin != nullptr && reopened != nullptr);
    auto* program = findParameter (*plugin, "Program");
    auto* feedback = findParameter (*plugin, "Feedback");
    ASSERT_TRUE (program != nullptr && feedback != nullptr);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    juce::Random random (8);
    juce::StringArray failures;
    const auto programs = plugin->getNumPrograms();

    for (int trial = 0; trial < 200 && failures.size() < 5; ++trial)
    {
        const auto target = 1 + (trial + random.nextInt (programs - 2)) % (programs - 1);
        const auto edit = random.nextFloat();

        program->setValueNotifyingHost (static_cast<float> (target) / static_cast<float> (programs - 1));
        buffer.clear();
        plugin->processBlock (buffer, midi);
        feedback->setValueNotifyingHost (edit);
        plugin->processBlock (buffer, midi);

        juce::MemoryBlock saved;
        plugin->getStateInformation (saved);
        reopened->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));

        const auto* reopenedFeedback = findParameter (*reopened, "Feedback");

        if (currentPresetName (*reopened) != plugin->getProgramName (target) || std::abs (reopenedFeedback->getValue() - edit) > 1.0e-3f)
            failures.add ("trial " + juce::String (trial) + ": saved " + currentPresetName (*reopened) + " with Feedback at "
                          + juce::String (reopenedFeedback->getValue()) + " after " + plugin->getProgramName (target)
                          + " and Feedback at " + juce::String (edit));
    }

    EXPECT_EQ (failures.joinIntoString ("\n"), juce::String());
}

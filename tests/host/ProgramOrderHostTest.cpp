// A host's program change and its parameter edits, through the built bundle: the plug-in loads a program on its
// message thread, later than the host asked for it, and the result must still be as if every request had run in
// the order the host made it. These check what a host sees; the race itself (edits landing while the load is still
// pending or running) is driven step by step in the unit tests of ProgramChange, since in this host the plug-in's
// load runs before values queued on another thread reach it.
//
// A JUCE host queues values set on other threads and hands them to the controller at its next timer tick or state
// call, in parameter order (the wrapper's Program last); the test hands them over where the host would have.

#include "host/HostStateSupport.h"
#include "support/SavedState.h"

#include <gtest/gtest.h>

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
        programParameter = findParameter (*plugin, "Program");
        // The wrapper's Bypass and Program come after the plug-in's own.
        ownParameters = plugin->getParameters().size() - 2;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    }

    ~InstanceWithView() { view.reset(); }

    bool isReady() const { return plugin != nullptr && view != nullptr && programParameter != nullptr; }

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

    /** What the plug-in's own parameters hold now, as the host sees them. Taken on the message thread right after
        the host's requests, before the plug-in's loop runs again: some settings move others as they are made, so
        what the requests lead to is read back rather than predicted. */
    Snapshot held() const
    {
        Snapshot snapshot;

        for (int i = 0; i < ownParameters; ++i)
            snapshot.add (*plugin->getParameters()[i], plugin->getParameters()[i]->getValue());

        return snapshot;
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> view;
    juce::AudioProcessorParameter* programParameter = nullptr;
    int ownParameters = 0;
};

} // namespace

// The order as a host makes it: from a background thread the Program, then every parameter; the host hands each
// over to the controller before the plug-in's loop runs again. The later values stand; the program's preset is the
// current preset all the same.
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
    stateOf (plugin); // hands the program change to the controller; the plug-in's load waits for the loop
    programHandedOver.signal();
    host.join();
    stateOf (plugin); // hands the parameter values over, still before the load
    const auto later = instance.held();

    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

    EXPECT_EQ (currentPresetName (plugin), plugin.getProgramName (target));
    EXPECT_EQ (describe (plugin, later), juce::String());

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
    auto expected = valuesOf (*reference.plugin);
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

    EXPECT_EQ (describe (plugin, expected), juce::String());
}

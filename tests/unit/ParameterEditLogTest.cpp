// What the host edits on one thread while a preset is applied on another must survive the application: the edit log
// records each edit (any change that is not a preset being applied), on any thread, and an application keeps what
// was edited while it ran.

#include "processor/VerbAudioProcessor.h"
#include "support/ParameterEditLogProbe.h"
#include "support/PresetTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <utility>

using namespace sylvane::test;

namespace
{
juce::RangedAudioParameter& parameterOf (VerbAudioProcessor& processor, const char* identifier)
{
    return *processor.parameterManager.valueTreeState.getParameter (identifier);
}

/** A program load, with the edit made on another thread while the load applies the preset: the edit must stand. */
void expectAnEditDuringALoadStands (VerbAudioProcessor& processor, std::function<void()> edit, float plain)
{
    auto& manager = processor.parameterManager;
    const auto parametersHook = manager.onPresetParametersLoading;

    manager.onPresetParametersLoading = [&] (juce::ValueTree& incoming, const juce::ValueTree& current)
    {
        parametersHook (incoming, current);
        std::thread (edit).join();
    };

    processor.setCurrentProgram (3);
    manager.onPresetParametersLoading = parametersHook;

    EXPECT_EQ (processor.presetManager.getCurrentPreset().name, processor.getProgramName (3));
    EXPECT_FLOAT_EQ (plainValue (processor, "fb"), plain);
}
} // namespace

// Two threads applying presets at once (a host's restore beside the message thread's load) each mark only
// themselves: once both are done, the first thread's edits are edits again, and a load keeps them.
TEST (ParameterEditLog, OverlappingApplicationsOnTwoThreadsLeaveEveryThreadsLaterEditsRecorded)
{
    VerbAudioProcessor processor;
    auto& log = processor.parameterManager.editLog;
    juce::WaitableEvent otherIn, firstOut;

    std::optional<tovik::ParameterEditLog::ScopedApplication> first;
    first.emplace (log);

    std::thread other ([&]
    {
        const tovik::ParameterEditLog::ScopedApplication applying (log);
        otherIn.signal();
        firstOut.wait();
    });

    otherIn.wait();
    first.reset();
    firstOut.signal();
    other.join();

    auto& feedback = parameterOf (processor, "fb");
    expectAnEditDuringALoadStands (processor, [&] { feedback.setValueNotifyingHost (feedback.convertTo0to1 (0.37f)); }, 0.37f);
}

// Two host threads edit one parameter at once: the one whose value is stored last is the later edit, and nothing
// sets the earlier one again over it. Made deterministic here: the first edit stores its value, the second runs
// whole on another thread, then the first edit's listeners hear of it.
TEST (ParameterEditLog, OfTwoConcurrentEditsTheLaterStandsAndIsNeverWrittenOver)
{
    VerbAudioProcessor processor;
    auto& feedback = parameterOf (processor, "fb");

    feedback.setValue (feedback.convertTo0to1 (0.22f));
    std::thread host ([&] { feedback.setValueNotifyingHost (feedback.convertTo0to1 (0.61f)); });
    host.join();
    feedback.sendValueChangedMessageToListeners (feedback.convertTo0to1 (0.22f));

    EXPECT_FLOAT_EQ (plainValue (processor, "fb"), 0.61f);
}

// Moments are whole 64-bit numbers: after more than 2^31 (and 2^32) of them, an edit still counts as later than the
// load it lands in.
TEST (ParameterEditLog, AnEditDuringALoadStandsAfterBillionsOfMoments)
{
    VerbAudioProcessor processor;
    auto& log = processor.parameterManager.editLog;
    juce::MemoryBlock state;
    processor.getStateInformation (state);

    for (const auto moments : { (std::uint64_t) 1 << 31, (std::uint64_t) 1 << 32, ((std::uint64_t) 1 << 33) + 12345 })
    {
        SCOPED_TRACE (juce::String ((juce::int64) moments) + " moments on");
        processor.setStateInformation (state.getData(), (int) state.getSize());
        tovik::ParameterEditLogProbe::advanceClock (log, moments);

        auto& feedback = parameterOf (processor, "fb");
        expectAnEditDuringALoadStands (processor, [&] { feedback.setValueNotifyingHost (feedback.convertTo0to1 (0.44f)); }, 0.44f);
        EXPECT_EQ (processor.getCurrentProgram(), 3);

        // Back to the restored state for the next step.
        processor.setCurrentProgram (0);
    }
}

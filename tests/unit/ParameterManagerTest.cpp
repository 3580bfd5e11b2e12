/*
 * Checks the parameter manager through a processor with the product's parameters: how a preset
 * tree is applied and created, which hooks run and in what order, and what stays in the live state
 * afterwards. It also covers the parameter model's ranges, parsers, groups and per-editor widgets,
 * and whether the audio engine reads live values. Tests first build a preset with makePresetTree,
 * then install any hooks on the manager, then call applyPresetState or createPresetState. Each
 * ends by reading values back in plain units with plainValue or by inspecting
 * valueTreeState.state. A hook or state object installed by a test lives only as long as that
 * test's processor.
 */
#include "framework/parameters/ParameterManager.h"
#include "framework/parameters/Units.h"
#include "processor/VerbAudioProcessor.h"
#include "support/ParameterHost.h"
#include "resources/ProductConstants.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace
{
using ManagedProcessor = sylvane::test::ParameterHost;

// Builds a tree in the layout applyPresetState reads: a preset element with a version, one
// Parameters child, and one param child per pair holding its identifier and value. Values are
// vars, so a test can store a float, an int or text such as "nan". An empty list still yields an
// empty Parameters child, which is not the same case as a preset with no Parameters child at all.
juce::ValueTree makePresetTree (std::initializer_list<std::pair<const char*, juce::var>> values)
{
    juce::ValueTree preset (tovik::presetElementId);
    // "1.0" is the version createPresetState writes, as the creation test checks.
    preset.setProperty (tovik::presetVersionAttributeId, "1.0", nullptr);
    juce::ValueTree parameters (tovik::parametersElementId);

    for (const auto& [identifier, value] : values)
    {
        juce::ValueTree param (tovik::paramElementId);
        // The null undo manager records nothing, which matches the state tree having no undo
        // manager.
        param.setProperty (tovik::paramIdAttributeId, identifier, nullptr);
        param.setProperty (tovik::paramValueAttributeId, value, nullptr);
        parameters.appendChild (param, nullptr);
    }

    preset.appendChild (parameters, nullptr);
    return preset;
}

// Maps the 0..1 position back through the parameter's own range, so results compare in plain
// units: hiCut at position 0.5 reads about 632.46 Hz, not the linear midpoint. The identifier must
// name an existing parameter, because the pointer is used without a check.
float plainValue (ManagedProcessor& processor, const char* identifier)
{
    auto* parameter = processor.parameterManager.valueTreeState.getParameter (identifier);
    return parameter->convertFrom0to1 (parameter->getValue());
}

TEST (ParameterManager, StateTreeHasOneEntryPerParameterAndNoUndo)
{
    ManagedProcessor processor;
    auto& manager = processor.parameterManager;

    // Before any preset is applied, the state tree already has the same type as a preset's
    // Parameters child.
    EXPECT_TRUE (manager.valueTreeState.state.hasType ("Parameters"));
    EXPECT_EQ (manager.valueTreeState.undoManager, nullptr);
    EXPECT_EQ (processor.getParameters().size(), 29);
    EXPECT_FALSE (manager.keptPresetState.isValid());
    EXPECT_TRUE (manager.stateObjects.empty());
    EXPECT_TRUE (manager.privateParameters.empty());

    // Each child must be a param entry whose identifier resolves to a real parameter and which
    // carries a value property.
    const auto copy = manager.valueTreeState.copyState();
    EXPECT_EQ (copy.getNumChildren(), 29);

    for (const auto& child : copy)
    {
        EXPECT_EQ (child.getType(), tovik::paramElementId);
        EXPECT_NE (processor.parameterManager.valueTreeState.getParameter (child.getProperty (tovik::paramIdAttributeId).toString()), nullptr);
        EXPECT_TRUE (child.hasProperty (tovik::paramValueAttributeId));
    }
}

TEST (ParameterManager, ApplyingAPresetCallsTheHooksInOrderThenReplacesTheValues)
{
    ManagedProcessor processor;
    auto& manager = processor.parameterManager;
    std::vector<juce::String> calls;

    // This hook receives the whole preset tree and runs first.
    manager.onPresetStateLoading = [&] (juce::ValueTree& preset)
    {
        calls.push_back ("state");
        EXPECT_TRUE (preset.hasType (tovik::presetElementId));
    };

    manager.onPresetParametersLoading = [&] (juce::ValueTree& incoming, const juce::ValueTree& current)
    {
        calls.push_back ("parameters");
        EXPECT_TRUE (incoming.hasType (tovik::parametersElementId));
        // The current tree still equals the live state, so this hook runs before any value in it
        // is replaced.
        EXPECT_TRUE (current.isEquivalentTo (manager.valueTreeState.state));

        // The values applied are what the hook leaves in the incoming tree.
        EXPECT_NEAR (static_cast<float> (current.getChildWithProperty (tovik::paramIdAttributeId, "mix")
                                             .getProperty (tovik::paramValueAttributeId)),
                     0.5f,
                     1.0e-6f);
        // The hook overrides the preset's stored 0.1, and the later check finds 0.75.
        incoming.getChildWithProperty (tovik::paramIdAttributeId, "fb").setProperty (tovik::paramValueAttributeId, 0.75f, nullptr);
    };

    // This hook is installed to show that applying a preset never triggers the saving hook:
    // exactly two calls are expected.
    manager.onPresetParametersSaving = [&] (juce::ValueTree&) { calls.push_back ("saving"); };

    manager.applyPresetState (makePresetTree ({ { "mix", 0.25f }, { "fb", 0.1f }, { "stages", 28 }, { "hiCut", 5000.0f } }));

    // ASSERT stops the test before calls[1] is indexed when fewer calls were made.
    ASSERT_EQ (calls.size(), 2u);
    EXPECT_EQ (calls[0], "state");
    EXPECT_EQ (calls[1], "parameters");

    EXPECT_NEAR (plainValue (processor, "mix"), 0.25f, 1.0e-6f);
    EXPECT_NEAR (plainValue (processor, "fb"), 0.75f, 1.0e-6f);
    EXPECT_NEAR (plainValue (processor, "stages"), 24.0f, 1.0e-6f); // a stored 28 lands on the range's end
    // The looser tolerance allows for float rounding through hiCut's non-linear mapping at a value
    // in the thousands.
    EXPECT_NEAR (plainValue (processor, "hiCut"), 5000.0f, 0.01f);
    EXPECT_NEAR (plainValue (processor, "shape"), 0.5f, 1.0e-6f); // not in the preset: kept

    // From here on the parameter state is the preset's "Parameters" tree, with an entry for every parameter, and no
    // other tree's child: a tree above it would be told of every value the message thread writes into it.
    EXPECT_TRUE (manager.valueTreeState.state.hasType (tovik::parametersElementId));
    EXPECT_FALSE (manager.valueTreeState.state.getParent().isValid());
    // The Parameters tree has left the kept preset state, so it is not held in two places.
    EXPECT_FALSE (manager.keptPresetState.getChildWithName (tovik::parametersElementId).isValid());
    EXPECT_EQ (manager.valueTreeState.state.getNumChildren(), 29);
}

// A host restores, saves and changes programs on threads of its own, and a program change loads there, while the message
// thread writes the parameters' latest values into the parameter state and tells the trees above each entry. The
// loads must not pull a tree from under that walk. Under AddressSanitizer a tree freed during the walk is reported;
// without it the walk could run into freed memory and never return.
TEST (ParameterManager, LoadsOnAHostThreadLeaveTheMessageThreadsWritesWhole)
{
    ManagedProcessor processor;
    auto& manager = processor.parameterManager;
    auto& state = manager.valueTreeState;
    std::atomic<bool> done { false };

    std::thread host ([&]
    {
        // Seed 7 gives the same value sequence on every run.
        juce::Random random (7);

        for (int i = 0; i < 2000; ++i)
        {
            // Values the message thread has yet to write into the state, then a load that replaces the state.
            for (auto* parameter : processor.getParameters())
                parameter->setValueNotifyingHost (random.nextFloat());

            // The preset names only two parameters, so the other 27 keep the values just set on
            // this thread.
            manager.applyPresetState (makePresetTree ({ { "mix", random.nextFloat() }, { "fb", random.nextFloat() } }));
        }

        // The message-thread loop below polls this flag, so it copies the state for as long as the
        // host thread runs.
        done = true;
    });

    // What the parameter state's timer does on the message thread, as often as it can.
    while (! done)
        state.copyState();

    host.join();
    // After the race, the state must still be a Parameters tree.
    EXPECT_TRUE (state.state.hasType (tovik::parametersElementId));
}

TEST (ParameterManager, PresetWithoutParametersReachesTheHookAsAnInvalidTreeAndChangesNothing)
{
    ManagedProcessor processor;
    auto& manager = processor.parameterManager;
    bool called = false;

    manager.onPresetParametersLoading = [&] (juce::ValueTree& incoming, const juce::ValueTree&)
    {
        called = true;
        EXPECT_FALSE (incoming.isValid());
    };

    // Mix is moved away from its 0.5 default first, so a kept 0.8 proves nothing was reset.
    manager.valueTreeState.getParameter ("mix")->setValueNotifyingHost (0.8f);
    // The preset has no Parameters child at all, unlike makePresetTree({}), which adds an empty
    // one.
    manager.applyPresetState (juce::ValueTree (tovik::presetElementId));

    EXPECT_TRUE (called);
    EXPECT_NEAR (plainValue (processor, "mix"), 0.8f, 1.0e-6f);
    EXPECT_TRUE (manager.valueTreeState.state.hasType (tovik::parametersElementId));
    // The live state keeps all 29 entries even though the preset supplied none.
    EXPECT_EQ (manager.valueTreeState.state.getNumChildren(), 29);
}

TEST (ParameterManager, ParametersAPresetDoesNotNameKeepTheirValues)
{
    ManagedProcessor processor;
    auto& manager = processor.parameterManager;
    // These three are moved off their defaults so that keeping them is observable.
    manager.valueTreeState.getParameter ("freeze")->setValueNotifyingHost (1.0f);
    manager.valueTreeState.getParameter ("mixLock")->setValueNotifyingHost (1.0f);
    manager.valueTreeState.getParameter ("predly")->setValueNotifyingHost (0.9f);

    manager.applyPresetState (makePresetTree ({ { "mix", 0.2f } }));

    EXPECT_EQ (plainValue (processor, "freeze"), 1.0f);
    EXPECT_EQ (plainValue (processor, "mixLock"), 1.0f);
    // Predly is compared by position, exactly, so no range conversion can blur the result.
    EXPECT_EQ (manager.valueTreeState.getParameter ("predly")->getValue(), 0.9f);
    EXPECT_NEAR (plainValue (processor, "mix"), 0.2f, 1.0e-6f);
    EXPECT_EQ (manager.valueTreeState.state.getNumChildren(), 29);
}

TEST (ParameterManager, PresetsApplyWithoutAnyHookInstalled)
{
    ManagedProcessor processor;
    // No hook is set on this fresh manager, yet the named values still apply.
    processor.parameterManager.applyPresetState (makePresetTree ({ { "freeze", 1 }, { "outGain", 2.0f } }));
    EXPECT_NEAR (plainValue (processor, "freeze"), 1.0f, 1.0e-6f);
    EXPECT_NEAR (plainValue (processor, "outGain"), 2.0f, 1.0e-5f);
}

TEST (ParameterManager, StoredValuesThatAreNotFiniteReadAsZeroLimitedToTheRange)
{
    ManagedProcessor processor;
    auto& manager = processor.parameterManager;
    // Mix and hiCut start away from their limits, so reaching 0 and the bottom of the range shows
    // the preset's text was read.
    manager.valueTreeState.getParameter ("mix")->setValueNotifyingHost (0.3f);
    manager.valueTreeState.getParameter ("hiCut")->setValueNotifyingHost (0.5f);

    // Like any other text that is not a number, "nan" and "inf" read as 0, which the range then limits.
    manager.applyPresetState (makePresetTree ({ { "mix", "nan" },
                                                { "fb", std::numeric_limits<double>::quiet_NaN() },
                                                { "hiCut", "inf" },
                                                { "loCut", "-inf" },
                                                { "dly", 0.5f } }));

    EXPECT_NEAR (plainValue (processor, "mix"), 0.0f, 1.0e-6f);
    EXPECT_NEAR (plainValue (processor, "fb"), 0.0f, 1.0e-6f);
    // "inf" reads as 0, and hiCut's range lifts 0 to its 20 Hz start, as it does "-inf" for loCut.
    EXPECT_NEAR (plainValue (processor, "hiCut"), 20.0f, 1.0e-3f);
    EXPECT_NEAR (plainValue (processor, "loCut"), 20.0f, 1.0e-3f);
    EXPECT_NEAR (plainValue (processor, "dly"), 0.5f, 1.0e-5f);

    // No parameter may end with a NaN position or a NaN plain value.
    for (auto* parameter : processor.getParameters())
    {
        EXPECT_FALSE (std::isnan (parameter->getValue()));
        // The cast is used without a check because every parameter of this set is a ranged
        // parameter, as the parameter-set tests assert.
        EXPECT_FALSE (std::isnan (dynamic_cast<juce::RangedAudioParameter*> (parameter)->convertFrom0to1 (parameter->getValue())));
    }

    // The mix entry stays in the state after a non-number was applied to it.
    const auto mixEntry = manager.valueTreeState.state.getChildWithProperty (tovik::paramIdAttributeId, "mix");
    ASSERT_TRUE (mixEntry.isValid());
}

TEST (ParameterManager, CreatingAPresetCopiesEveryValueAndCallsTheSavingHook)
{
    ManagedProcessor processor;
    auto& manager = processor.parameterManager;
    // Feedback is moved to 0.4 so the copied value can be told apart from its default of 0.
    manager.valueTreeState.getParameter ("fb")->setValueNotifyingHost (0.4f);

    int savingCalls = 0;
    manager.onPresetParametersSaving = [&] (juce::ValueTree& preset)
    {
        ++savingCalls;
        EXPECT_TRUE (preset.hasType (tovik::presetElementId));
        auto parameters = preset.getChildWithName (tovik::parametersElementId);
        // Whatever the saving hook removes from the preset is missing from the result: 29 entries
        // become 28.
        parameters.removeChild (parameters.getChildWithProperty (tovik::paramIdAttributeId, "freeze"), nullptr);
    };

    const auto preset = manager.createPresetState();

    EXPECT_EQ (savingCalls, 1);
    EXPECT_TRUE (preset.hasType (tovik::presetElementId));
    EXPECT_EQ (preset.getProperty (tovik::presetVersionAttributeId).toString(), "1.0");
    // With no state objects registered, the preset holds only its Parameters child.
    ASSERT_EQ (preset.getNumChildren(), 1);

    const auto parameters = preset.getChild (0);
    EXPECT_TRUE (parameters.hasType (tovik::parametersElementId));
    EXPECT_EQ (parameters.getNumChildren(), 28);
    EXPECT_FALSE (parameters.getChildWithProperty (tovik::paramIdAttributeId, "freeze").isValid());
    EXPECT_NEAR (static_cast<float> (parameters.getChildWithProperty (tovik::paramIdAttributeId, "fb")
                                         .getProperty (tovik::paramValueAttributeId)),
                 0.4f,
                 1.0e-6f);

    // A deep copy: changing it does not touch the live state.
    EXPECT_NE (parameters, manager.valueTreeState.state);
}

TEST (ParameterManager, RegisteredStateObjectsRestoreFromTheirChild)
{
    struct Recorder : tovik::PresetStateObject
    {
        // The identifier picks which child of an applied preset is passed to restoreState.
        juce::Identifier getStateIdentifier() const override { return "Extra"; }
        void restoreState (const juce::ValueTree& state) override { restored.push_back (state); }
        std::vector<juce::ValueTree> restored;
    };

    ManagedProcessor processor;
    auto& manager = processor.parameterManager;
    Recorder recorder;
    // The manager keeps a raw pointer to an object on the test's stack.
    manager.stateObjects.push_back (&recorder);

    auto preset = makePresetTree ({});
    // The Extra child sits beside Parameters at the preset's top level.
    preset.appendChild (juce::ValueTree ("Extra").setProperty ("x", 3, nullptr), nullptr);
    manager.applyPresetState (preset);
    ASSERT_EQ (recorder.restored.size(), 1u);
    EXPECT_EQ (static_cast<int> (recorder.restored[0].getProperty ("x")), 3);

    // A preset without an Extra child does not call restoreState, so the count stays at 1.
    manager.applyPresetState (makePresetTree ({}));
    EXPECT_EQ (recorder.restored.size(), 1u);

    // The recorder is destroyed before the processor, so its pointer is removed before the manager
    // could reach a dead object.
    manager.stateObjects.clear();
}

//==============================================================================
using PlainFloat = tovik::Parameter<tovik::ExternalParameterBase, tovik::ParameterTraits::Float<>>;
using LinkedFloat = tovik::Parameter<tovik::ExternalParameterBase,
                                     tovik::ParameterTraits::Float<tovik::ParameterTraits::InertSync,
                                                                   tovik::ParameterTraits::LinkTrait<DirectLink, BoolParameterBase>>>;

TEST (ParameterModel, RangesFollowTheUnitsMappingAndSnapping)
{
    // Exponent 2 gives a mapping where the middle position does not land on the linear midpoint.
    const auto spec = tovik::ValueRemapSpec::variableExp (2.0f);
    const auto mapped = tovik::Units::detail::percent (spec, 3);
    const tovik::ParameterBase dummy ({ "dummy", 1 }, "Dummy");

    tovik::ParameterTraits::Float<> withMapping (0.0f, 3.0f, 1.0f, mapped);
    withMapping.skew = 0.3f;
    auto range = withMapping.createNormalisableRange (dummy);
    // With no snap function, the range gets a tiny interval instead of none.
    EXPECT_EQ (range.interval, 0.0000001f);
    EXPECT_EQ (range.skew, 1.0f); // both mapping functions set: the skew plays no part
    // The mapping puts position 0.5 of 0..3 at 1.0, where a linear range would give 1.5.
    EXPECT_NEAR (range.convertFrom0to1 (0.5f), 1.0f, 1.0e-6f);

    // With only one direction of mapping left, the range falls back to the skew, so 0.3 survives.
    auto oneWay = mapped;
    oneWay.convertTo0To1 = nullptr;
    tovik::ParameterTraits::Float<> withOneFunction (0.0f, 3.0f, 1.0f, oneWay);
    withOneFunction.skew = 0.3f;
    EXPECT_EQ (withOneFunction.createNormalisableRange (dummy).skew, 0.3f);

    auto snapping = mapped;
    // The snap function returns round(1.2) + 10 = 11, which the range then holds to its end, 3.
    snapping.snapToLegalValue = [] (float, float, float v) { return std::round (v) + 10.0f; };
    tovik::ParameterTraits::Float<> withSnap (0.0f, 3.0f, 1.0f, snapping);
    const auto snappedRange = withSnap.createNormalisableRange (dummy);
    // A snap function replaces the interval, which becomes 0.
    EXPECT_EQ (snappedRange.interval, 0.0f);
    EXPECT_EQ (snappedRange.snapToLegalValue (1.2f), 3.0f); // held inside start..end
}

TEST (ParameterModel, LinkedFloatWithoutParserLimitsTypedNumbersToItsRange)
{
    tovik::Unit textOnly;
    // The unit can show text but has no parser, so the parameter's own parser is used.
    textOnly.valueToText = [] (float v, int) { return juce::String (v, 2); };

    LinkedFloat linked ({ "linked", 0 }, "Linked", { 0.01f, 3.0f, 1.0f, textOnly });
    PlainFloat plain ({ "plain", 1 }, "Plain", { 0.01f, 3.0f, 1.0f, textOnly });

    const auto linkedParser = linked.traits.createValueFromStringFunction();
    // Typed numbers are held to 0.01..3: "5" gives 3, "-1" gives 0.01, and "nan" reads as 0, which
    // becomes 0.01.
    EXPECT_EQ (linkedParser ("5"), 3.0f);
    EXPECT_EQ (linkedParser ("-1"), 0.01f);
    EXPECT_EQ (linkedParser ("nan"), 0.01f);

    auto linkedAudio = linked.createAudioParameter();
    auto plainAudio = plain.createAudioParameter();
    // createAudioParameter also stores the pointer it returns in the model.
    EXPECT_EQ (linked.audioParameter, linkedAudio.get());
    EXPECT_EQ (linkedAudio->getVersionHint(), 1); // a version below 1 is stored as 1
    // The plain float's host-facing parser applies the same limit, so "5" becomes 3.
    EXPECT_NEAR (plainAudio->convertFrom0to1 (plainAudio->getValueForText ("5")), 3.0f, 1.0e-6f);
    // Position 1 is the plain value 3, which textOnly prints with two decimals.
    EXPECT_EQ (linkedAudio->getText (1.0f, 0), "3.00");
}

TEST (ParameterModel, SubgroupsBecomeJuceGroupsAndWalkersVisitDepthFirst)
{
    struct Recording : tovik::ParameterBase
    {
        Recording (const char* id, std::vector<juce::String>& log) : tovik::ParameterBase ({ id, 1 }, id), calls (log) {}
        void createComponent (tovik::EditorKey) override { calls.push_back ("+" + identifier); }
        void destroyComponent (tovik::EditorKey) override { calls.push_back ("-" + identifier); }
        std::vector<juce::String>& calls;
    };

    std::vector<juce::String> calls;
    Recording a ("a", calls), b ("b", calls), c ("c", calls);
    tovik::ParameterGroup inner ("inner", "Inner", { { &b } });
    // The entries are a parameter, a subgroup (null parameter and a group), an empty entry, and a
    // parameter; the empty entry yields no call.
    tovik::ParameterGroup outer ("outer", "Outer", { { &a }, { nullptr, &inner }, {}, { &c } });

    tovik::createParameterComponents (outer, nullptr);
    tovik::destroyParameterComponents (outer, nullptr);
    // Creation and destruction each walk depth first, so b from the inner group falls between a
    // and c.
    const std::vector<juce::String> expected { "+a", "+b", "+c", "-a", "-b", "-c" };
    EXPECT_EQ (calls, expected);

    PlainFloat f ({ "f", 1 }, "F", { 0.0f, 1.0f, 0.5f, tovik::Unit {} });
    tovik::ParameterGroup sub ("sub", "Sub", { { &f } });
    // The JUCE group takes its ID and name from the model group, uses "|" as separator, and holds
    // the one parameter.
    const auto group = tovik::ParameterGroup::createAudioParameterGroup (sub);
    EXPECT_EQ (group->getID(), "sub");
    EXPECT_EQ (group->getName(), "Sub");
    EXPECT_EQ (group->getSeparator(), "|");
    EXPECT_EQ (group->getParameters (false).size(), 1);
}

TEST (ParameterModel, WidgetsAreKeptPerEditorAndDestroyedOnce)
{
    ManagedProcessor processor;
    auto& mix = processor.parameterManager.getParameterSet<ParameterSet>().mix;
    // Components are kept per key, and the processor's address cast to EditorKey serves as this
    // test's key.
    const auto* editor = reinterpret_cast<tovik::EditorKey> (&processor);

    auto& set = processor.parameterManager.getParameterSet<ParameterSet>();
    tovik::createParameterComponents (set.group, editor);
    EXPECT_NE (mix.getComponent (editor), nullptr);
    mix.destroyComponent (editor);
    EXPECT_EQ (mix.getComponent (editor), nullptr);
    // A second destroy on the same key must have no further effect.
    mix.destroyComponent (editor);
    // Destroying the whole group still works after one member was already destroyed.
    tovik::destroyParameterComponents (set.group, editor);
    EXPECT_EQ (set.fb.getComponent (editor), nullptr);
}

TEST (Processor, EngineReadsTheParametersLiveValues)
{
    VerbAudioProcessor processor;
    // The block size of 64 matches the buffers used by runPeak.
    processor.prepareToPlay (48000.0, 64);
    auto& set = processor.parameterManager.getParameterSet<ParameterSet>();

    // Output gain at its minimum (-60 dB) and mix fully wet on a silent loop: a loud input comes out far quieter
    // than with the defaults.
    auto runPeak = [&processor]
    {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        float peak = 0.0f;

        // Eighty blocks are run and only the last block's peak is kept.
        for (int block = 0; block < 80; ++block)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 64; ++i)
                    buffer.setSample (c, i, (i % 2 == 0) ? 0.5f : -0.5f);

            processor.processBlock (buffer, midi);
            peak = buffer.getMagnitude (0, 64);
        }

        return peak;
    };

    const auto defaultPeak = runPeak();
    // Position 0 is outGain's -60 dB end, a gain of 0.001.
    set.outGain.getAudioParameter()->setValueNotifyingHost (0.0f);
    const auto quietPeak = runPeak();

    EXPECT_GT (defaultPeak, 0.0f);
    // Requiring less than 1% of the default peak leaves room for the tail of earlier blocks.
    EXPECT_LT (quietPeak, defaultPeak * 0.01f);
}
} // namespace

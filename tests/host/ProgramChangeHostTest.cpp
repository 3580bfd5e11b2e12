// A host's program change, through the built bundle: the program loads at once, on the host's thread, nothing the
// plug-in does calls into the host before the host's call has returned, and what the host does right after stands:
// in what plays, in what the host reads back and in the next save.

#include "host/EditorDesign.h"
#include "host/HostStateSupport.h"
#include "host/StrictHost.h"
#include "support/SavedState.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sylvane::test;
using namespace Steinberg;

namespace
{
/** Whether the host is to show the editor: the plug-in then runs its messages on the host's loop, this thread. */
enum class Editor
{
    closed,
    open
};

/** A strict host, with the editor shown when asked for, and the plug-in's loop run until the condition holds: on
    this thread when the editor shows (the host's loop), else the plug-in's own thread runs meanwhile. */
struct Instance
{
    explicit Instance (Editor editor) : host (editor == Editor::open), editorOpen (editor == Editor::open)
    {
        if (editorOpen && host.isReady())
            shown = host.open() && driver.isReady()
                 && awaitEffect ("the editor's view", [this] { return host.viewShows (driver, EditorDesign::lightBackground); }, "opening it");
    }

    bool isReady() const { return host.isReady() && (! editorOpen || shown); }

    static juce::String describe (Editor editor) { return editor == Editor::open ? "editor open" : "editor closed"; }

    StrictHost host;
    XTestDriver driver;
    const bool editorOpen;
    bool shown = false;
};

/** The value of one parameter in a state the plug-in saved, as the host reads it back from a fresh instance. */
double savedValue (const juce::MemoryBlock& state, Vst::ParamID id)
{
    StrictHost reopened;
    reopened.restore (state);
    return reopened.controller().getParamNormalized (id);
}

/** A parameter whose value the program changes from what the default preset holds, with the two values. */
struct Moved
{
    Vst::ParamID id = Vst::kNoParamId;
    double before = 0.0, after = 0.0;
};

Moved aParameterTheProgramMoves (const juce::String& program)
{
    StrictHost host;
    const auto before = host.held();
    host.changeProgram (host.programNumber (program));
    const auto after = host.held();

    for (size_t i = 0; i < host.ownIds.size(); ++i)
        if (host.nameOf (host.ownIds[i]) != "Delay" && std::abs (before[i + 1] - after[i + 1]) > 0.1)
            return { host.ownIds[i], before[i + 1], after[i + 1] };

    return {};
}

const juce::String glacialBuild = "Glacial Build";
} // namespace

// As Ardour 7.3 loads a preset from its own preset menu: a factory program through the controller's setParamNormalized
// (and the same change in the next process call), a user preset through setState and then setComponentState, each
// with the host's lock held; its restartComponent and performEdit take the same lock. Nothing may call into the host
// before those calls return (on one thread it would wait for ever), and the values change: the host reads the
// preset's at once, and is told from the plug-in's loop once its call has returned.
TEST (HostedEditorProgramChange, AHostHoldingItsLockAroundAPresetChoiceWaitsForNothing)
{
    for (const auto editor : { Editor::closed, Editor::open })
    {
        SCOPED_TRACE (Instance::describe (editor));
        Instance instance (editor);
        ASSERT_TRUE (instance.isReady());
        auto& host = instance.host;
        ASSERT_GT (host.programNumber (glacialBuild), 0);

        // A factory preset.
        const auto before = host.controllersValues();
        const auto restarts = host.restarts.load();
        host.changeProgram (host.programNumber (glacialBuild));
        host.process();
        const auto afterProgram = host.controllersValues();
        EXPECT_EQ (host.faults.joinIntoString ("; "), juce::String());
        EXPECT_NE (differencesBetween (afterProgram, before, host), juce::String()) << "the host reads the preset's values at once";
        EXPECT_TRUE (awaitEffect ("the host told of the new values", [&] { return host.restarts.load() > restarts; }, "the program change"));
        EXPECT_EQ (differencesBetween (host.held(), afterProgram, host), juce::String()) << "what plays";
        EXPECT_EQ (presetNameIn (host.save()), glacialBuild);

        // A user preset: what the host saved after an edit, chosen while another program plays.
        const auto feedback = host.idOf ("Feedback");
        host.edit ({ { feedback, 0.123 } });
        const auto userPreset = host.save();
        host.changeProgram (3);
        host.process();
        ASSERT_GT (std::abs (host.controller().getParamNormalized (feedback) - 0.123), 0.01);

        const auto told = host.restarts.load();
        host.loadPreset (userPreset);
        EXPECT_EQ (host.faults.joinIntoString ("; "), juce::String());
        EXPECT_NEAR (host.controller().getParamNormalized (feedback), 0.123, 1.0e-6) << "the host reads the preset's values at once";
        EXPECT_TRUE (awaitEffect ("the host told of the new values", [&] { return host.restarts.load() > told; }, "the preset load"));
        EXPECT_NEAR (savedValue (host.save(), feedback), 0.123, 1.0e-6) << "what plays";
        EXPECT_EQ (host.faults.joinIntoString ("; "), juce::String());
    }
}

// The host edits a parameter back to the value it held before the program change, right after the change: through
// the controller, or through the next process call. The edit stands.
TEST (HostedEditorProgramChange, AnEditBackToTheValueBeforeTheProgramChangeStands)
{
    const auto moved = aParameterTheProgramMoves (glacialBuild);
    ASSERT_NE (moved.id, Vst::kNoParamId);

    for (const auto editor : { Editor::closed, Editor::open })
    {
        for (const auto throughProcess : { false, true })
        {
            SCOPED_TRACE (Instance::describe (editor) + (throughProcess ? ", through process" : ", through the controller"));
            Instance instance (editor);
            ASSERT_TRUE (instance.isReady());
            auto& host = instance.host;

            host.changeProgram (host.programNumber (glacialBuild));

            if (throughProcess)
            {
                host.process ({ { moved.id, moved.before } });
            }
            else
            {
                host.edit ({ { moved.id, moved.before } });
                host.process();
                EXPECT_NEAR (host.controller().getParamNormalized (moved.id), moved.before, 1.0e-6) << "what the host reads";
            }

            EXPECT_NEAR (savedValue (host.save(), moved.id), moved.before, 1.0e-6) << "what plays and the next save";
            EXPECT_EQ (host.faults.joinIntoString ("; "), juce::String());
        }
    }
}

// While the transport plays, JUCE's controller hands the host's writes to the processor only through process: a host
// edits through the controller and sends the same value with the next process call. Right after a program change the
// edit stands.
TEST (HostedEditorProgramChange, AnEditWhilePlayingRightAfterAProgramChangeStands)
{
    const auto moved = aParameterTheProgramMoves (glacialBuild);
    ASSERT_NE (moved.id, Vst::kNoParamId);
    const auto edit = (moved.before + moved.after) / 2.0;

    for (const auto editor : { Editor::closed, Editor::open })
    {
        SCOPED_TRACE (Instance::describe (editor));
        Instance instance (editor);
        ASSERT_TRUE (instance.isReady());
        auto& host = instance.host;

        host.process ({}, true);
        host.changeProgram (host.programNumber (glacialBuild));
        host.edit ({ { moved.id, edit } });
        host.process ({ { moved.id, edit } }, true);

        EXPECT_NEAR (host.controller().getParamNormalized (moved.id), edit, 1.0e-6) << "what the host reads";
        EXPECT_NEAR (savedValue (host.save(), moved.id), edit, 1.0e-6) << "what plays and the next save";
        EXPECT_EQ (host.faults.joinIntoString ("; "), juce::String());
    }
}

namespace
{
/** A play head whose transport plays. */
struct PlayingHead : public juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (120.0);
        return info;
    }
};
} // namespace

// The same through JUCE's own host, which sets the controller's value when the parameter is set on its message thread
// and hands it to the processor with the next block.
TEST (HostedEditorProgramChange, AnEditWhilePlayingRightAfterAProgramChangeStandsInJucesHost)
{
    const auto moved = aParameterTheProgramMoves (glacialBuild);
    ASSERT_NE (moved.id, Vst::kNoParamId);
    StrictHost names;
    const auto edit = (float) (moved.before + moved.after) / 2.0f;

    auto plugin = createPlugin();
    ASSERT_NE (plugin, nullptr);
    auto* program = findParameter (*plugin, "Program");
    auto* movedParameter = findParameter (*plugin, names.nameOf (moved.id));
    ASSERT_TRUE (program != nullptr && movedParameter != nullptr);
    auto& parameter = *movedParameter;
    const auto glacialBuildValue = (float) names.programNumber (glacialBuild) / (float) (plugin->getNumPrograms() - 1);

    PlayingHead head;
    plugin->setPlayHead (&head);
    plugin->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    buffer.clear();
    plugin->processBlock (buffer, midi);

    program->setValueNotifyingHost (glacialBuildValue);
    parameter.setValueNotifyingHost (edit);
    plugin->processBlock (buffer, midi);

    EXPECT_NEAR (parameter.getValue(), edit, 1.0e-6f) << "what the host reads";
    EXPECT_EQ (currentPresetName (*plugin), glacialBuild);

    // The component's part of the host's save, read back as a strict host reads it.
    const auto hostState = juce::AudioProcessor::getXmlFromBinary (stateOf (*plugin).getData(), (int) stateOf (*plugin).getSize());
    ASSERT_NE (hostState, nullptr);
    juce::MemoryBlock componentBytes;
    componentBytes.fromBase64Encoding (hostState->getChildByName ("IComponent")->getAllSubText());
    EXPECT_NEAR (savedValue (componentBytes, moved.id), edit, 1.0e-3) << "what plays and the next save";
    plugin->releaseResources();
}

// Mix Lock decides at load time whether a load keeps the mix, and Delay Sync how the delay times play: either edited
// right after a program change stands, and so do the values it governs.
TEST (HostedEditorProgramChange, SwitchesEditedRightAfterAProgramChangeStand)
{
    for (const auto* name : { "Mix Lock", "Delay Sync" })
    {
        for (const auto on : { false, true })
        {
            SCOPED_TRACE (juce::String (name) + (on ? " on" : " off"));
            StrictHost host, reference;
            ASSERT_TRUE (host.isReady() && reference.isReady());
            const auto id = host.idOf (name);
            ASSERT_NE (id, Vst::kNoParamId);

            // What the program with the edit after it holds, the two made one after the other with a save between.
            reference.changeProgram (reference.programNumber (glacialBuild));
            reference.save();
            reference.edit ({ { id, on ? 1.0 : 0.0 } });
            const auto expected = reference.held();

            host.changeProgram (host.programNumber (glacialBuild));
            host.edit ({ { id, on ? 1.0 : 0.0 } });
            EXPECT_EQ (host.controller().getParamNormalized (id), on ? 1.0 : 0.0) << "what the host reads";
            EXPECT_EQ (differencesBetween (host.held(), expected, host), juce::String()) << "what plays and the next save";
            EXPECT_EQ (host.faults.joinIntoString ("; "), juce::String());
        }
    }
}

// A host that reads the controller's values right after making the instance, without handing it the component's
// state first, reads what plays: the default preset's values. Each parameter's default stays its own.
TEST (HostedEditorProgramChange, AHostReadingValuesRightAfterCreationReadsTheDefaultPreset)
{
    StrictHost fresh, played;
    ASSERT_TRUE (fresh.isReady() && played.isReady());
    const auto readAtOnce = fresh.controllersValues();
    EXPECT_EQ (differencesBetween (readAtOnce, played.held(), fresh), juce::String());

    int defaultsElsewhere = 0;

    for (int32 i = 0; i < fresh.controller().getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        fresh.controller().getParameterInfo (i, info);
        defaultsElsewhere += std::abs (info.defaultNormalizedValue - fresh.controller().getParamNormalized (info.id)) > 1.0e-6 ? 1 : 0;
    }

    EXPECT_GT (defaultsElsewhere, 3) << "the preset's values reported as the parameters' defaults";
}

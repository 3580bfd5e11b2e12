// The parameters' per-editor widgets: the knobs and on/off buttons each parameter makes for an open editor, bound
// to the parameter through the parameter state.

#include "editor/EditorTest.h"
#include "editor/ShownText.h"
#include "framework/parameters/ParameterGroup.h"
#include "framework/ui/VerbLookAndFeel.h"
#include "processor/VerbAudioProcessor.h"
#include "resources/ProductConstants.h"
#include "support/KitProbe.h"
#include "support/Await.h"
#include "support/MouseEvents.h"

#include <memory>
#include <thread>
#include <vector>

using tovik::KitProbe;

namespace
{
using sylvane::test::EditorTest;
using sylvane::test::mouseEvent;

//==============================================================================
/** Stands in for the product's editor: the key under which the parameters keep their widgets, holding the
    widgets as its children under the kit's look-and-feel, as the editor does.
*/
class TestEditor : public juce::AudioProcessorEditor
{
public:
    explicit TestEditor (VerbAudioProcessor& p) : juce::AudioProcessorEditor (p), verbProcessor (p)
    {
        setLookAndFeel (&lookAndFeel);
        setSize (740, 312);
        tovik::createParameterComponents (set().group, this);
    }

    ~TestEditor() override
    {
        closeWidgets();
        setLookAndFeel (nullptr);
    }

    /** Destroys this editor's widgets, as the editor does when it closes. */
    void closeWidgets() { tovik::destroyParameterComponents (set().group, this); }

    /** Makes the widget a child of this editor so it lives under the kit's look-and-feel. */
    template <typename Parameter>
    auto& widgetOf (Parameter& parameter)
    {
        auto* widget = parameter.getWidget (this);
        EXPECT_NE (widget, nullptr) << parameter.identifier;

        if (widget->getParentComponent() != this)
            addAndMakeVisible (*widget);

        return *widget;
    }

    ParameterSet& set() { return verbProcessor.parameterManager.getParameterSet<ParameterSet>(); }

private:
    VerbAudioProcessor& verbProcessor;
    tovik::VerbLookAndFeel lookAndFeel;
};

//==============================================================================
/** Presses the mouse on the component's centre, moves it by the steps and lets go. */
void drag (juce::Component& component, const std::vector<juce::Point<float>>& steps)
{
    const juce::ModifierKeys down (juce::ModifierKeys::leftButtonModifier);
    const auto start = component.getLocalBounds().getCentre().toFloat();
    auto position = start;

    component.mouseDown (mouseEvent (component, position, down, start));

    for (const auto step : steps)
    {
        position += step;
        component.mouseDrag (mouseEvent (component, position, down, start));
    }

    component.mouseUp (mouseEvent (component, position, {}, start));
}

/** A click: press and release on the component's centre. */
void click (juce::Component& component) { drag (component, {}); }

std::vector<juce::Point<float>> upwards (int count) { return std::vector<juce::Point<float>> (static_cast<size_t> (count), { 0.0f, -5.0f }); }

/** Counts the gestures the attachments begin and end on a parameter, as a host sees them. */
struct GestureCounter : public juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begun : ended); }
    int begun = 0, ended = 0;
};

using sylvane::test::shownText;

void runMessageLoop() { sylvane::test::deliverPostedMessages(); }

class ParameterWidgets : public EditorTest
{
protected:
    void TearDown() override
    {
        runMessageLoop(); // no posted update of this test may reach the next one
        EditorTest::TearDown();
    }

    ParameterSet& set() { return processor.parameterManager.getParameterSet<ParameterSet>(); }

    VerbAudioProcessor processor;
};

//==============================================================================
TEST_F (ParameterWidgets, EveryParameterMakesItsKitWidgetWithItsTextsAndSize)
{
    TestEditor editor (processor);

    struct Expected
    {
        tovik::ParameterBase* parameter;
        juce::String text; // the knob's label or the switch's off-text
        juce::String onText;
        int width, height;
    };

    auto& s = set();
    const std::vector<Expected> knobs {
        { &s.inWidth, "Width", {}, 68, 45 },     { &s.hiCut, "High Cut", {}, 68, 45 },  { &s.loCut, "Low Cut", {}, 68, 45 },
        { &s.stages, "Stages", {}, 62, 92 },     { &s.shape, "Shape", {}, 62, 92 },     { &s.distance, "Distance", {}, 60, 45 },
        { &s.spread, "Spread", {}, 60, 45 },     { &s.stereo, "Stereo", {}, 60, 45 },   { &s.inertia, "Inertia", {}, 60, 45 },
        { &s.fb, "Feedback", {}, 62, 92 },       { &s.predly, "Predelay", {}, 62, 45 }, { &s.dly, "Delay", {}, 62, 45 },
        { &s.modRate, "Rate", {}, 62, 92 },      { &s.modDepth, "Depth", {}, 62, 92 },  { &s.loGain, "Low", {}, 58, 45 },
        { &s.midGain, "Mid", {}, 58, 45 },       { &s.hiGain, "High", {}, 58, 45 },     { &s.loFreq, "Low Freq", {}, 68, 45 },
        { &s.hiFreq, "High Freq", {}, 68, 45 },  { &s.mix, "Mix", {}, 62, 92 },         { &s.outGain, "Gain", {}, 68, 45 },
    };
    const std::vector<Expected> switches {
        // A switch without an on-text shows its off-text in both states.
        { &s.sizeLink, tovik::sizeLinkIcon, tovik::sizeLinkIcon, 27, 27 },
        { &s.fbPol, tovik::polarityIcon, tovik::polarityIcon, 27, 27 },
        { &s.xFb, tovik::crossFeedbackIcon, tovik::crossFeedbackIcon, 27, 27 },
        { &s.inf, tovik::infiniteIcon, tovik::infiniteIcon, 27, 27 },
        { &s.freeze, tovik::freezeIcon, tovik::freezeIcon, 27, 27 },
        { &s.dlySync, tovik::syncIcon, tovik::syncIcon, 27, 27 },
        { &s.dlyLink, tovik::delayLinkIcon, tovik::delayLinkIcon, 27, 27 },
        { &s.mixLock, tovik::padlockIcon, tovik::lockIcon, 27, 27 },
    };
    ASSERT_EQ (knobs.size() + switches.size(), s.group.entries.size());

    for (const auto& k : knobs)
    {
        SCOPED_TRACE (k.parameter->identifier.toStdString());
        ASSERT_TRUE (k.parameter->hasComponent());
        auto* knob = dynamic_cast<SliderWidget*> (k.parameter->getComponent (&editor));
        ASSERT_NE (knob, nullptr);
        EXPECT_EQ (knob->label.getText(), k.text); // an empty short name shows the full name
        EXPECT_EQ (knob->getName(), k.parameter->name);
        EXPECT_EQ (knob->getWidth(), k.width);
        EXPECT_EQ (knob->getHeight(), k.height);
        EXPECT_EQ (knob->parameter, k.parameter);
        EXPECT_NE (knob->attachment, nullptr);
        EXPECT_FLOAT_EQ (static_cast<float> (knob->getValue()), k.parameter->audioParameter->convertFrom0to1 (k.parameter->audioParameter->getValue()));
    }

    for (const auto& b : switches)
    {
        SCOPED_TRACE (b.parameter->identifier.toStdString());
        auto* button = dynamic_cast<ButtonWidget*> (b.parameter->getComponent (&editor));
        ASSERT_NE (button, nullptr);
        EXPECT_EQ (button->getName(), b.parameter->name);
        EXPECT_EQ (button->getWidth(), b.width);
        EXPECT_EQ (button->getHeight(), b.height);
        EXPECT_TRUE (button->getClickingTogglesState());
        EXPECT_EQ (button->parameter, b.parameter);
        EXPECT_EQ (button->getToggleState(), b.parameter->audioParameter->getValue() >= 0.5f);
        EXPECT_EQ (KitProbe::offText (*button), b.text);
        EXPECT_EQ (KitProbe::onText (*button), b.onText);
        EXPECT_EQ (button->getButtonText(), button->getToggleState() ? b.onText : b.text);
    }
}

TEST_F (ParameterWidgets, ASecondRequestKeepsTheFirstWidgetAndUnknownEditorsAreIgnored)
{
    TestEditor editor (processor);
    auto* first = set().mix.getWidget (&editor);
    ASSERT_NE (first, nullptr);

    set().mix.createComponent (&editor);
    EXPECT_EQ (set().mix.getWidget (&editor), first);

    TestEditor other (processor);
    other.closeWidgets();
    EXPECT_EQ (set().mix.getWidget (&other), nullptr);
    EXPECT_EQ (set().mix.getComponent (&other), nullptr);
    set().mix.destroyComponent (&other); // nothing to destroy: nothing happens
    EXPECT_EQ (set().mix.getWidget (&editor), first);
}

TEST_F (ParameterWidgets, TwoEditorsKeepTheirOwnKnobsInStepWithTheParameter)
{
    auto first = std::make_unique<TestEditor> (processor);
    TestEditor second (processor);
    auto& parameter = *set().mix.getAudioParameter();
    auto& knobA = first->widgetOf (set().mix);
    auto& knobB = second.widgetOf (set().mix);
    ASSERT_NE (&knobA, &knobB);

    // The host moves the parameter: on the message thread at once, from its own thread after the loop has run.
    parameter.setValueNotifyingHost (0.25f);
    EXPECT_FLOAT_EQ (static_cast<float> (knobA.getValue()), 0.25f);
    EXPECT_FLOAT_EQ (static_cast<float> (knobB.getValue()), 0.25f);

    std::thread ([&] { parameter.setValueNotifyingHost (0.75f); }).join();
    runMessageLoop();
    EXPECT_FLOAT_EQ (static_cast<float> (knobA.getValue()), 0.75f);
    EXPECT_FLOAT_EQ (static_cast<float> (knobB.getValue()), 0.75f);

    // Dragging one knob moves the parameter, within one host gesture, and the other knob with it.
    GestureCounter gestures;
    parameter.addListener (&gestures);
    drag (knobA, upwards (10));
    parameter.removeListener (&gestures);

    EXPECT_GT (parameter.get(), 0.75f);
    EXPECT_FLOAT_EQ (static_cast<float> (knobA.getValue()), parameter.get());
    EXPECT_FLOAT_EQ (static_cast<float> (knobB.getValue()), parameter.get());
    EXPECT_EQ (gestures.begun, 1);
    EXPECT_EQ (gestures.ended, 1);

    // Closing the first editor leaves the second one's knob bound and working. The first editor's widgets and
    // attachments are gone: a listener left behind on the parameter would be called in freed memory (ASan).
    const juce::AudioProcessorEditor* closed = first.get();
    first.reset();
    EXPECT_EQ (set().mix.getWidget (closed), nullptr);
    parameter.setValueNotifyingHost (0.1f);
    std::thread ([&] { parameter.setValueNotifyingHost (0.2f); }).join();
    runMessageLoop();
    EXPECT_FLOAT_EQ (static_cast<float> (knobB.getValue()), 0.2f);

    drag (knobB, upwards (4));
    EXPECT_GT (parameter.get(), 0.2f);
    EXPECT_FLOAT_EQ (static_cast<float> (knobB.getValue()), parameter.get());
}

TEST_F (ParameterWidgets, SwitchButtonsToggleOnClickAndFollowTheHostInEveryEditor)
{
    auto first = std::make_unique<TestEditor> (processor);
    TestEditor second (processor);
    auto& parameter = *set().mixLock.getAudioParameter();
    auto& buttonA = first->widgetOf (set().mixLock);
    auto& buttonB = second.widgetOf (set().mixLock);
    ASSERT_FALSE (parameter.get());
    EXPECT_EQ (buttonA.getButtonText(), tovik::padlockIcon);

    click (buttonA);
    EXPECT_TRUE (parameter.get());
    EXPECT_TRUE (buttonA.getToggleState());
    EXPECT_TRUE (buttonB.getToggleState());
    EXPECT_EQ (buttonA.getButtonText(), tovik::lockIcon);
    EXPECT_EQ (buttonB.getButtonText(), tovik::lockIcon);

    click (buttonB);
    EXPECT_FALSE (parameter.get());
    EXPECT_EQ (buttonA.getButtonText(), tovik::padlockIcon);

    // The host switches it on: both buttons show the on-text without a click.
    std::thread ([&] { parameter.setValueNotifyingHost (1.0f); }).join();
    runMessageLoop();
    EXPECT_TRUE (buttonA.getToggleState());
    EXPECT_EQ (buttonA.getButtonText(), tovik::lockIcon);
    EXPECT_EQ (buttonB.getButtonText(), tovik::lockIcon);

    first.reset();
    parameter.setValueNotifyingHost (0.0f);
    EXPECT_FALSE (buttonB.getToggleState());
    click (buttonB);
    EXPECT_TRUE (parameter.get());

    // A switch without an on-text shows its off-text in both states.
    auto& sync = second.widgetOf (set().dlySync);
    click (sync);
    EXPECT_TRUE (set().dlySync.getAudioParameter()->get());
    EXPECT_EQ (sync.getButtonText(), tovik::syncIcon);
    click (sync);
    EXPECT_FALSE (set().dlySync.getAudioParameter()->get());
    EXPECT_EQ (sync.getButtonText(), tovik::syncIcon);
}

using BoundWidgets = EditorTest;

TEST_F (BoundWidgets, OnOffButtonShowsItsTextsAsTheRuleSays)
{
    struct Case
    {
        const char* off;
        const char* on;
        const char* shownOff; // the text shown while off and while on; "=" keeps the button's own text
        const char* shownOn;
    };

    const Case cases[] {
        { "Off", "On", "Off", "On" },
        { "Off", "", "Off", "Off" },  // an empty on-text takes the off-text
        { "", "On", "=", "=" },       // an empty off-text leaves the text alone, whatever the on-text
        { "", "", "=", "=" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.off) + "/" + c.on);
        tovik::OnOffTextButton button;
        button.setButtonText ("=");
        button.setTexts (c.off, c.on);
        EXPECT_EQ (button.getButtonText(), c.shownOff);

        button.setToggleState (true, juce::dontSendNotification);
        EXPECT_EQ (button.getButtonText(), c.shownOn);

        button.setToggleState (false, juce::sendNotificationSync);
        EXPECT_EQ (button.getButtonText(), c.shownOff);
    }

    EXPECT_EQ (tovik::OnOffTextButton::textFor ("a", "b", true), juce::String ("b"));
    EXPECT_EQ (tovik::OnOffTextButton::textFor ("a", "b", false), juce::String ("a"));
    EXPECT_FALSE (tovik::OnOffTextButton::textFor ("", "b", true).has_value());
    EXPECT_FALSE (tovik::OnOffTextButton::textFor ("a", "", false).has_value());
}

TEST_F (BoundWidgets, ConfigureTakesTheSizeAndTheTexts)
{
    SliderWidget knob;
    knob.setTopLeftPosition (5, 7);
    knob.configure (62, 45, "Rate", "ignored");
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (5, 7, 62, 45));
    EXPECT_EQ (knob.label.getText(), "Rate");

    ButtonWidget button;
    button.setTopLeftPosition (3, 4);
    button.configure (27, 27, "Off", "On");
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (3, 4, 27, 27));
    EXPECT_EQ (button.getButtonText(), "Off");
}

TEST_F (ParameterWidgets, SyncedDelayKnobNamesNoteValuesAndStepsThroughThem)
{
    TestEditor editor (processor);
    auto& knob = editor.widgetOf (set().predly);
    auto& predelay = *set().predly.getAudioParameter();
    const auto& range = predelay.getNormalisableRange();
    const auto unitText = [&] (double seconds) { return set().predly.traits.unit.valueToText (static_cast<float> (seconds), 0); };
    ASSERT_FLOAT_EQ (processor.hostTempo.load(), 120.0f);

    knob.setValue (0.5, juce::sendNotificationSync);
    EXPECT_EQ (shownText (knob), unitText (0.5));

    // Sync on, as the editor re-formats the knob when the switch changes.
    set().dlySync.getAudioParameter()->setValueNotifyingHost (1.0f);
    knob.updateText();

    // Every knob position lands on the note grid and names its note value.
    for (int i = 0; i < tovik::numNoteDivisions; ++i)
    {
        SCOPED_TRACE (i);
        const auto between = juce::jlimit (0.0, 1.0, i / 26.0 + 0.3 / 26.0);
        knob.setValue (range.convertFrom0to1 (static_cast<float> (between)), juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (static_cast<float> (knob.getValue()), range.convertFrom0to1 (static_cast<float> (i) * (1.0f / 26.0f)));
        EXPECT_FLOAT_EQ (predelay.get(), static_cast<float> (knob.getValue()));

        const auto seconds = tovik::noteDivisions[static_cast<size_t> (i)].length * 4.0 * 60.0 / 120.0;
        const auto expected = seconds > 2.0 ? juce::String ("Max 2 s") : juce::String (tovik::noteDivisions[static_cast<size_t> (i)].name);
        EXPECT_EQ (shownText (knob), expected);
    }

    knob.setValue (0.0, juce::sendNotificationSync);
    EXPECT_EQ (shownText (knob), "0");

    // At 60 bpm the top of the knob is longer than the range holds.
    processor.hostTempo = 60.0f;
    knob.setValue (2.0, juce::sendNotificationSync);
    knob.updateText();
    EXPECT_EQ (shownText (knob), "Max 2 s");
    processor.hostTempo = 120.0f;

    // A drag steps the knob from note to note: every value it passes is a grid value.
    knob.setValue (range.convertFrom0to1 (10.0f / 26.0f), juce::sendNotificationSync);
    juce::StringArray seen;
    knob.onValueChange = [&]
    {
        const auto position = range.convertTo0to1 (static_cast<float> (knob.getValue()));
        EXPECT_NEAR (position * 26.0f, std::round (position * 26.0f), 1.0e-3f);
        seen.addIfNotAlreadyThere (shownText (knob));
    };
    drag (knob, upwards (12));
    knob.onValueChange = nullptr;
    EXPECT_GE (seen.size(), 2) << seen.joinIntoString (", ");

    juce::StringArray noteNames;

    for (const auto& note : tovik::noteDivisions)
        noteNames.add (note.name);

    for (const auto& text : seen)
        EXPECT_TRUE (noteNames.contains (text)) << text;

    // Sync off again: the knob shows the time of the value it holds.
    set().dlySync.getAudioParameter()->setValueNotifyingHost (0.0f);
    knob.updateText();
    EXPECT_EQ (shownText (knob), unitText (knob.getValue()));
    EXPECT_FALSE (noteNames.contains (shownText (knob))) << shownText (knob);
}
} // namespace

// The editor's timer and its watched values: the Delay and Spread knobs rebound while their links are on (and
// neither parameter touched by the rebinding), the Freeze and Infinite tints (also across a scheme switch), the delay
// texts on a tempo change, a restored colour scheme and tooltip setting, and a hidden editor that polls nothing
// until it shows again.

#include "editor/EditorTest.h"
#include "editor/ShownText.h"

#include "editor/VerbAudioProcessorEditor.h"
#include "editor/WatchedValueTints.h"
#include "framework/ui/ColourIds.h"
#include "processor/VerbAudioProcessor.h"
#include "support/EditorProbe.h"
#include "support/Await.h"
#include "support/KitProbe.h"
#include "support/MouseEvents.h"

#if JUCE_LINUX || JUCE_BSD
 #include "support/WindowManagerState.h"
#endif

#include <cstring>
#include <stdexcept>
#include <memory>
#include <thread>

namespace
{
using sylvane::test::EditorTest;
using sylvane::test::mouseEvent;

/** The bits of a float, so that "unchanged" means unchanged in every bit. */
juce::uint32 bitsOf (float value)
{
    juce::uint32 bits;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

using sylvane::test::shownText;

/** Presses the mouse on the knob's centre, drags it up by 60 pixels and lets go, as a user's drag does. */
void dragUp (juce::Component& knob)
{
    const juce::ModifierKeys down (juce::ModifierKeys::leftButtonModifier);
    const auto start = knob.getLocalBounds().getCentre().toFloat();
    auto position = start;

    knob.mouseDown (mouseEvent (knob, position, down, start));

    for (int i = 0; i < 12; ++i)
    {
        position.y -= 5.0f;
        knob.mouseDrag (mouseEvent (knob, position, down, start));
    }

    knob.mouseUp (mouseEvent (knob, position, {}, start));
}

/** The object behind a pointer that must be set; a test that finds it unset stops there. */
template <typename T>
T& existing (T* pointer)
{
    if (pointer == nullptr)
        throw std::runtime_error ("missing widget");

    return *pointer;
}

/** A parameter as the knobs point at it. */
const tovik::ParameterBase* asBase (const tovik::ParameterBase& parameter) { return &parameter; }

void runMessageLoop() { sylvane::test::deliverPostedMessages(); }

/** Runs the message loop until the window system has done what was asked (see lostEventMs). */
template <typename Condition>
void runMessageLoopUntil (Condition done)
{
    sylvane::test::pumpUntil (done, sylvane::test::lostEventMs);
}

class WatchedValues : public EditorTest
{
protected:
    WatchedValues()
    {
        processor.parameterManager.scheme.setValue (false, nullptr);
        processor.parameterManager.tooltips.setValue (true, nullptr);
    }

    void TearDown() override
    {
        editor.reset();
        window.removeFromDesktop();
        EditorTest::TearDown();
    }

    /** Opens the editor in a window, as a host's view holds it, so that it is showing and its ticks do their
        work. The window lies off the screen: the display is shared with tests that click real windows, whose clicks
        it must not catch.
    */
    VerbAudioProcessorEditor& openShown()
    {
        editor = std::make_unique<VerbAudioProcessorEditor> (processor);
        window.setBounds (-4000, -4000, editor->getWidth(), editor->getHeight());
        window.addAndMakeVisible (*editor);
        window.addToDesktop (0);
        window.setVisible (true);
        runMessageLoop();
        EXPECT_TRUE (editor->isShowing());
        return *editor;
    }

    /** One timer tick, then whatever it posted. */
    void tick()
    {
        EditorProbe::runTimerTick (*editor);
        runMessageLoop();
    }

    ParameterSet& parameters() { return processor.parameterManager.getParameterSet<ParameterSet>(); }

    juce::RangedAudioParameter& host (const tovik::ParameterBase& parameter)
    {
        auto* p = processor.parameterManager.valueTreeState.getParameter (parameter.identifier);
        EXPECT_NE (p, nullptr);
        return *p;
    }

    /** Sets a parameter's position as a host does. */
    void set (const tovik::ParameterBase& parameter, float position) { host (parameter).setValueNotifyingHost (position); }

    /** The first position from `from` on (within a few thousand steps) whose plain value does not come back to it
        exactly: the kind of value a knob's round trip would disturb. `from` itself when the range maps every
        position there both ways exactly (the delays' does).
    */
    float positionThatDoesNotRoundTrip (const tovik::ParameterBase& parameter, float from)
    {
        auto& p = host (parameter);
        auto position = from;

        for (int i = 0; i < 4096; ++i, position = std::nextafter (position, 1.0f))
            if (bitsOf (p.convertTo0to1 (p.convertFrom0to1 (position))) != bitsOf (position))
                return position;

        return from;
    }

    bool roundTrips (const tovik::ParameterBase& parameter, float position)
    {
        auto& p = host (parameter);
        return bitsOf (p.convertTo0to1 (p.convertFrom0to1 (position))) == bitsOf (position);
    }

    juce::Colour tintOf (juce::Component* widget)
    {
        EXPECT_NE (widget, nullptr);
        return widget != nullptr && widget->isColourSpecified (tovik::tintColourId) ? widget->findColour (tovik::tintColourId)
                                                                                     : juce::Colour();
    }

    const tovik::ColourScheme& editorScheme()
    {
        return dynamic_cast<tovik::TovikLookAndFeel&> (editor->getLookAndFeel()).colourScheme;
    }

    /** A linked pair: the knob of `follower` shows `leader` while `link` is on, and its own parameter again after. */
    void checkLinkRebinding (const tovik::ParameterBase& leader, const tovik::ParameterBase& follower,
                             const tovik::ParameterBase& link, SliderWidget* (*knobOf) (ParameterSet&, const juce::AudioProcessorEditor*))
    {
        const auto leaderPosition = positionThatDoesNotRoundTrip (leader, 0.3137f);
        const auto followerPosition = positionThatDoesNotRoundTrip (follower, 0.6071f);
        set (link, 0.0f);
        set (leader, leaderPosition);
        set (follower, followerPosition);

        openShown();
        auto* knob = &existing (knobOf (parameters(), editor.get()));
        EXPECT_EQ (knob->getValue(), (double) host (follower).convertFrom0to1 (followerPosition));

        // Link on: within one tick the knob takes the leader's value, and neither parameter moves.
        set (link, 1.0f);
        tick();
        EXPECT_EQ (knob->parameter, &leader);
        EXPECT_EQ (knob->getValue(), (double) host (leader).convertFrom0to1 (leaderPosition));
        EXPECT_EQ (bitsOf (host (follower).getValue()), bitsOf (followerPosition)) << "the follower is untouched";
        EXPECT_EQ (bitsOf (host (leader).getValue()), bitsOf (leaderPosition)) << "the leader is untouched";

        // A drag now moves the leader only.
        dragUp (*knob);
        runMessageLoop();
        const auto dragged = host (leader).getValue();
        EXPECT_GT (dragged, leaderPosition);
        EXPECT_EQ (bitsOf (host (follower).getValue()), bitsOf (followerPosition));
        EXPECT_EQ (knob->getValue(), (double) host (leader).convertFrom0to1 (dragged));

        // Link off: the knob shows the follower's own value again, unchanged in every bit; the leader keeps the drag.
        set (link, 0.0f);
        tick();
        EXPECT_EQ (knob->parameter, &follower);
        EXPECT_EQ (knob->getValue(), (double) host (follower).convertFrom0to1 (followerPosition));
        EXPECT_EQ (bitsOf (host (follower).getValue()), bitsOf (followerPosition));
        EXPECT_EQ (bitsOf (host (leader).getValue()), bitsOf (dragged));

        // And a drag moves the follower again.
        dragUp (*knob);
        runMessageLoop();
        EXPECT_GT (host (follower).getValue(), followerPosition);
        EXPECT_EQ (bitsOf (host (leader).getValue()), bitsOf (dragged));
    }

    VerbAudioProcessor processor;
    juce::Component window;
    std::unique_ptr<VerbAudioProcessorEditor> editor;
};

TEST_F (WatchedValues, DelayLinkRebindsTheDelayKnobToPredelayAndBackWithoutTouchingEither)
{
    checkLinkRebinding (parameters().predly, parameters().dly, parameters().dlyLink,
                        [] (ParameterSet& p, const juce::AudioProcessorEditor* e) { return p.dly.getWidget (e); });
}

TEST_F (WatchedValues, SizeLinkRebindsTheSpreadKnobToDistanceAndBackWithoutTouchingEither)
{
    // Distance and Spread have positions that a knob's round trip would move.
    EXPECT_FALSE (roundTrips (parameters().spread, positionThatDoesNotRoundTrip (parameters().spread, 0.6071f)));
    EXPECT_FALSE (roundTrips (parameters().distance, positionThatDoesNotRoundTrip (parameters().distance, 0.3137f)));

    checkLinkRebinding (parameters().distance, parameters().spread, parameters().sizeLink,
                        [] (ParameterSet& p, const juce::AudioProcessorEditor* e) { return p.spread.getWidget (e); });
}

TEST_F (WatchedValues, OpeningWithALinkOnBindsTheKnobAtOnceAndLeavesBothValues)
{
    const auto distance = positionThatDoesNotRoundTrip (parameters().distance, 0.2111f);
    const auto spread = positionThatDoesNotRoundTrip (parameters().spread, 0.7333f);
    set (parameters().sizeLink, 1.0f);
    set (parameters().distance, distance);
    set (parameters().spread, spread);

    openShown();
    runMessageLoop();
    auto* knob = &existing (parameters().spread.getWidget (editor.get()));
    EXPECT_EQ (knob->parameter, asBase (parameters().distance));
    EXPECT_EQ (knob->getValue(), (double) host (parameters().distance).convertFrom0to1 (distance));
    EXPECT_EQ (bitsOf (host (parameters().spread).getValue()), bitsOf (spread));
    EXPECT_EQ (bitsOf (host (parameters().distance).getValue()), bitsOf (distance));
}

TEST_F (WatchedValues, FreezeAndInfiniteTintTheirWidgetsAndFreezeWinsOnFeedback)
{
    auto& e = openShown();
    auto& p = parameters();
    const auto scheme = editorScheme();
    const auto freezeTint = watchedValueTints::freezeTint (scheme);
    const auto infiniteTint = watchedValueTints::infiniteTint (scheme);
    EXPECT_EQ (freezeTint, scheme.freezeTint.withAlpha ((juce::uint8) 0x17).withMultipliedSaturation (1.5f));

    const tovik::ParameterBase* frozenWidgets[] { &p.modRate, &p.modDepth, &p.inWidth, &p.hiCut, &p.loCut,
                                                  &p.loGain, &p.midGain, &p.hiGain, &p.loFreq, &p.hiFreq };

    for (const auto* parameter : frozenWidgets)
        EXPECT_FALSE (existing (e.widgetOf (*parameter)).isColourSpecified (tovik::tintColourId)) << parameter->identifier;

    set (p.inf, 1.0f);
    tick();
    EXPECT_EQ (tintOf (e.widgetOf (p.fb)), infiniteTint);
    EXPECT_FALSE (existing (e.widgetOf (p.modRate)).isColourSpecified (tovik::tintColourId)) << "Infinite tints Feedback only";

    set (p.freeze, 1.0f);
    tick();
    EXPECT_EQ (tintOf (e.widgetOf (p.fb)), freezeTint) << "Freeze wins over Infinite";

    for (const auto* parameter : frozenWidgets)
        EXPECT_EQ (tintOf (e.widgetOf (*parameter)), freezeTint) << parameter->identifier;

    EXPECT_EQ (tintOf (&EditorProbe::dampingFilterControl (e)), freezeTint.withMultipliedAlpha (0.9f));
    EXPECT_EQ (tintOf (&EditorProbe::inputMeter (e)), freezeTint.withMultipliedAlpha (2.0f));
    EXPECT_FALSE (EditorProbe::outputMeter (e).isColourSpecified (tovik::tintColourId));
    EXPECT_FALSE (existing (e.widgetOf (p.stages)).isColourSpecified (tovik::tintColourId));

    set (p.freeze, 0.0f);
    tick();
    EXPECT_EQ (tintOf (e.widgetOf (p.fb)), infiniteTint) << "back to Infinite's tint";

    for (const auto* parameter : frozenWidgets)
        EXPECT_FALSE (existing (e.widgetOf (*parameter)).isColourSpecified (tovik::tintColourId)) << parameter->identifier;

    EXPECT_FALSE (EditorProbe::dampingFilterControl (e).isColourSpecified (tovik::tintColourId));
    EXPECT_FALSE (EditorProbe::inputMeter (e).isColourSpecified (tovik::tintColourId));

    set (p.inf, 0.0f);
    tick();
    EXPECT_FALSE (existing (e.widgetOf (p.fb)).isColourSpecified (tovik::tintColourId));

    // Infinite switched while frozen: Freeze still wins, and Infinite's tint returns only when Freeze ends.
    set (p.freeze, 1.0f);
    tick();
    set (p.inf, 1.0f);
    tick();
    EXPECT_EQ (tintOf (e.widgetOf (p.fb)), freezeTint);
}

TEST_F (WatchedValues, AfterASchemeSwitchTheHoldTintsAreTheNewSchemes)
{
    const auto light = tovik::ColourScheme::light();
    const auto dark = tovik::ColourScheme::dark();
    ASSERT_NE (watchedValueTints::freezeTint (light), watchedValueTints::freezeTint (dark));
    ASSERT_NE (watchedValueTints::infiniteTint (light), watchedValueTints::infiniteTint (dark));

    struct Case
    {
        const char* name;
        bool freeze, infinite;
    };

    auto& e = openShown();
    auto& p = parameters();

    for (const auto& c : { Case { "Freeze", true, false }, Case { "Infinite", false, true }, Case { "both", true, true } })
    {
        SCOPED_TRACE (c.name);
        set (p.freeze, c.freeze ? 1.0f : 0.0f);
        set (p.inf, c.infinite ? 1.0f : 0.0f);
        tick();

        for (const auto& scheme : { dark, light })
        {
            existing (e.getSchemeToggle()).triggerClick();
            runMessageLoop();
            ASSERT_EQ (editorScheme().background, scheme.background);

            EXPECT_EQ (tintOf (e.widgetOf (p.fb)), *watchedValueTints::feedbackTint (scheme, c.freeze, c.infinite));

            if (c.freeze)
            {
                EXPECT_EQ (tintOf (e.widgetOf (p.modDepth)), watchedValueTints::freezeTint (scheme));
                EXPECT_EQ (tintOf (&EditorProbe::dampingFilterControl (e)), watchedValueTints::dampingTint (scheme));
                EXPECT_EQ (tintOf (&EditorProbe::inputMeter (e)), watchedValueTints::inputMeterTint (scheme));
            }
        }
    }
}

TEST_F (WatchedValues, ARestoredSchemeAndTooltipSettingShowOnEitherThread)
{
    auto& manager = processor.parameterManager;
    const auto light = tovik::ColourScheme::light();
    const auto dark = tovik::ColourScheme::dark();

    const auto stateWith = [&] (bool darkScheme, bool tooltips)
    {
        manager.scheme.setValue (darkScheme, nullptr);
        manager.tooltips.setValue (tooltips, nullptr);
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    };

    const auto darkWithoutTooltips = stateWith (true, false);
    const auto lightWithTooltips = stateWith (false, true);

    auto& e = openShown();
    auto& bar = EditorProbe::tooltipBar (e);
    const auto barText = [&]
    {
        bar.pollWith (&EditorProbe::sizeVisualiser (e));
        return tovik::KitProbe::text (bar);
    };

    const auto restore = [&] (const juce::MemoryBlock& state, bool onAnotherThread)
    {
        const auto setState = [&] { processor.setStateInformation (state.getData(), static_cast<int> (state.getSize())); };

        if (onAnotherThread)
            std::thread (setState).join();
        else
            setState();

        runMessageLoop();
        tick();
    };

    for (const auto onAnotherThread : { false, true })
    {
        SCOPED_TRACE (onAnotherThread ? "restored on another thread" : "restored on the message thread");

        restore (darkWithoutTooltips, onAnotherThread);
        EXPECT_TRUE (existing (e.getSchemeToggle()).getToggleState());
        EXPECT_FALSE (existing (e.getTooltipsToggle()).getToggleState());
        EXPECT_EQ (editorScheme().background, dark.background);
        EXPECT_EQ (EditorProbe::background (e).findColour (tovik::BackgroundComponent::backgroundColourId), dark.background);
        EXPECT_EQ (barText(), juce::String());
        EXPECT_EQ (e.getBounds().getHeight(), 294);
        EXPECT_EQ (e.getConstrainer()->getMinimumHeight(), 175);

        restore (lightWithTooltips, onAnotherThread);
        EXPECT_EQ (editorScheme().background, light.background);
        EXPECT_EQ (EditorProbe::background (e).findColour (tovik::BackgroundComponent::backgroundColourId), light.background);
        EXPECT_EQ (barText(), "Stage Delays | Visualizes the delay times of diffuser stages");
        EXPECT_EQ (e.getBounds().getHeight(), 312);
        EXPECT_EQ (e.getConstrainer()->getMinimumHeight(), 186);
    }

    // A click still applies at once, at the width the user chose, and the ticks after it leave that.
    e.setSize (1110, 468);
    existing (e.getTooltipsToggle()).triggerClick();
    runMessageLoop();
    EXPECT_EQ (e.getBounds(), juce::Rectangle<int> (0, 0, 1110, 441));
    tick();
    EXPECT_EQ (e.getBounds(), juce::Rectangle<int> (0, 0, 1110, 441));
    EXPECT_EQ (barText(), juce::String());
}

TEST_F (WatchedValues, ATempoChangeRefreshesBothDelayTextsWhileSyncedAndLinked)
{
    auto& p = parameters();
    set (p.dlySync, 1.0f);
    set (p.dlyLink, 1.0f);
    set (p.predly, 1.0f); // the top note value: a whole note, 2 s at 120 beats per minute
    processor.hostTempo = 120.0f;

    openShown();
    auto* predelayKnob = &existing (p.predly.getWidget (editor.get()));
    auto* delayKnob = &existing (p.dly.getWidget (editor.get()));
    EXPECT_EQ (shownText (*predelayKnob), "1");
    EXPECT_EQ (shownText (*delayKnob), "1") << "the linked Delay knob shows Predelay's value";

    // At 60 beats per minute a whole note is 4 s, beyond the range: both knobs show the range's end.
    processor.hostTempo = 60.0f;
    tick();
    EXPECT_EQ (shownText (*predelayKnob), "Max 2 s");
    EXPECT_EQ (shownText (*delayKnob), "Max 2 s");

    // Unlinked, the Delay knob shows its own note value, also refreshed.
    set (p.dlyLink, 0.0f);
    set (p.dly, 1.0f);
    tick();
    processor.hostTempo = 120.0f;
    tick();
    EXPECT_EQ (shownText (*delayKnob), "1");
}

TEST_F (WatchedValues, AHiddenEditorPollsNothingAndItsFirstTickWhenShownCatchesUp)
{
    auto& e = openShown();
    auto& p = parameters();
    auto& source = processor.inputLevelSource;
    source.prepare (48000.0);
    source.publish (0, { 0.8f, 0.8f, 0.8f, 0 });
    source.lastUpdateTime = tovik::LevelSource::nowMilliseconds() - 1000; // the audio thread stopped a second ago
    source.lastDecayTime = source.lastUpdateTime.load();

    e.setVisible (false);
    ASSERT_FALSE (e.isShowing());
    set (p.freeze, 1.0f);
    set (p.dlyLink, 1.0f);

    for (int i = 0; i < 3; ++i)
        tick();

    EXPECT_FALSE (existing (e.widgetOf (p.fb)).isColourSpecified (tovik::tintColourId));
    EXPECT_EQ (existing (p.dly.getWidget (&e)).parameter, asBase (p.dly));
    EXPECT_EQ (source.lastDecayTime.load(), source.lastUpdateTime.load()) << "the meters do not move";
    EXPECT_EQ (source.getChannel (0).level.load(), 0.8f);

    e.setVisible (true);
    ASSERT_TRUE (e.isShowing());
    tick();
    EXPECT_TRUE (existing (e.widgetOf (p.fb)).isColourSpecified (tovik::tintColourId));
    EXPECT_EQ (existing (p.dly.getWidget (&e)).parameter, asBase (p.predly));
    EXPECT_GT (source.lastDecayTime.load(), source.lastUpdateTime.load()) << "the first idle tick stores the time";

    juce::Thread::sleep (20);
    tick();
    EXPECT_LT (source.getChannel (0).level.load(), 0.8f) << "and the next one lets the level fall";
}

TEST_F (WatchedValues, AMinimisedWindowPollsNothingAndItsFirstTickWhenRestoredCatchesUp)
{
    auto& e = openShown();
    auto& p = parameters();
    auto* peer = e.getPeer();
    ASSERT_NE (peer, nullptr);

   #if JUCE_LINUX || JUCE_BSD
    if (! sylvane::test::pumpUntil ([&] { return sylvane::test::isShownByTheWindowManager (peer->getNativeHandle()); },
                                    sylvane::test::lostEventMs))
        GTEST_SKIP() << "no window manager took the window in";
   #endif

    peer->setMinimised (true);

    runMessageLoopUntil ([&] { return peer->isMinimised(); });

    if (! peer->isMinimised())
        GTEST_SKIP() << "the display's window manager does not minimise windows";

    // The shown state is asked of the window system at most every 250 ms while the window is shown.
    juce::Thread::sleep (300);
    tick();
    set (p.freeze, 1.0f);
    tick();
    EXPECT_FALSE (existing (e.widgetOf (p.fb)).isColourSpecified (tovik::tintColourId));

    peer->setMinimised (false);

    runMessageLoopUntil ([&] { return ! peer->isMinimised(); });

    ASSERT_FALSE (peer->isMinimised());
    EditorProbe::runTimerTick (e);
    EXPECT_TRUE (existing (e.widgetOf (p.fb)).isColourSpecified (tovik::tintColourId)) << "at the first tick";
}

TEST_F (WatchedValues, AValueThatChangesAndChangesBackBetweenTwoTicksCallsNothing)
{
    auto& e = openShown();
    auto& p = parameters();

    // A tint set by hand stands for what the Freeze callback would clear if it ran.
    auto* modRate = &existing (e.widgetOf (p.modRate));
    modRate->setColour (tovik::tintColourId, juce::Colours::red);

    set (p.freeze, 1.0f);
    set (p.freeze, 0.0f);
    tick();
    EXPECT_EQ (tintOf (modRate), juce::Colours::red);

    set (p.dlyLink, 1.0f);
    set (p.dlyLink, 0.0f);
    auto& delayKnob = existing (p.dly.getWidget (&e));
    auto* attachment = delayKnob.attachment.get();
    tick();
    EXPECT_EQ (delayKnob.attachment.get(), attachment) << "no rebinding";
}
} // namespace

// The stage-delay display and the two link indicators: the delay times and their places on the display, the grids
// and dots, the indicators' strokes, clicks through the indicators, repaints on parameter changes, and pictures of
// the display row and of the indicators in both colour schemes.

#include "editor/EditorTest.h"

#include "editor/LinkIndicator.h"
#include "editor/SizeVisualiser.h"
#include "editor/VerbAudioProcessorEditor.h"
#include "processor/VerbAudioProcessor.h"
#include "support/EditorProbe.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace
{
using sylvane::test::countPixelsNear;
using sylvane::test::EditorTest;
using stageDelayDisplay::Settings;

// Channel indices for stageDelayMs and stageX. With stereo at 1, even stages take the stereo
// offset off the right channel and odd stages take it off the left, as the cases below show: stage
// 0 right is 40 - 0.500933, stage 23 left is 150.308 - 2.44499.
constexpr int left = 0, right = 1;

/** Sets a parameter to a plain value as the host does, with its listeners told. */
void setPlain (tovik::ParameterBase& parameter, float plainValue)
{
    // The host's path: the plain value goes through the parameter's range to 0..1, and
    // setValueNotifyingHost tells the listeners, which is how the display learns of the change.
    auto& p = *parameter.audioParameter;
    p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
}

// Each test gets its own processor. Editors opened with open() read its state as it is at that
// moment, so parameters and scheme must be set before opening.
struct StageDelayDisplayTest : public EditorTest
{
    StageDelayDisplayTest()
    {
        // The scheme flag is false for light and true for dark, so tests start light unless they
        // switch it.
        processor.parameterManager.scheme.setValue (false, nullptr);
        processor.parameterManager.tooltips.setValue (true, nullptr);
    }

    ParameterSet& parameters() { return processor.parameterManager.getParameterSet<ParameterSet>(); }

    /** The five parameters at their own defaults: the processor starts on its default preset, which sizes the room
        otherwise. */
    void setParameterDefaults()
    {
        // The expected defaults are distance, spread and stereo 1, stages 24 and size link on, as
        // the layout test checks.
        auto& p = parameters();

        // Each parameter is set through setValueNotifyingHost, so a display that already exists
        // also hears the reset.
        for (tovik::ParameterBase* parameter : std::initializer_list<tovik::ParameterBase*> { &p.distance, &p.spread, &p.stereo, &p.stages, &p.sizeLink })
            parameter->audioParameter->setValueNotifyingHost (parameter->audioParameter->getDefaultValue());
    }

    std::unique_ptr<VerbAudioProcessorEditor> open() { return std::make_unique<VerbAudioProcessorEditor> (processor); }

    /** A component's bounds in the editor's coordinates (the editor opens at its design size, scale 1). */
    static juce::Rectangle<int> inEditor (VerbAudioProcessorEditor& editor, juce::Component& component)
    {
        // getBounds is in the parent's coordinates, so the area is mapped from the parent, not
        // from the component itself.
        return editor.getLocalArea (component.getParentComponent(), component.getBounds());
    }

    VerbAudioProcessor processor;
};

//==============================================================================
TEST_F (StageDelayDisplayTest, TheAxisEndsAt460MsWithTheProductRanges)
{
    // 40 x 3 + 110.308 x 3 + 2.44499 x 3 = 458.26 ms, rounded up to 10 ms.
    EXPECT_FLOAT_EQ (stageDelayDisplay::maximumTimeMs (3.0f, 3.0f, 3.0f), 460.0f);
    // 40 + 110.308 + 2.44499 = 152.75 ms, which rounds up to 160.
    EXPECT_FLOAT_EQ (stageDelayDisplay::maximumTimeMs (1.0f, 1.0f, 1.0f), 160.0f);
    EXPECT_FLOAT_EQ (stageDelayDisplay::maximumTimeMs (1.0f, 0.0f, 0.0f), 40.0f) << "a whole 10 ms stays as it is";

    // The display takes the maxima from its parameters.
    auto editor = open();
    // The scale built from the parameters' maxima (3, 3, 3) must give the same 460 ms axis as the
    // free function.
    const auto& scale = EditorProbe::sizeVisualiser (*editor).getScale();
    EXPECT_FLOAT_EQ (scale.maximumMs, 460.0f);
}

// Defaults are set before opening, so the preset's sizes do not reach the display.
TEST_F (StageDelayDisplayTest, DefaultFirstAndLastStagesAndTheirPlacesAtTheLaidOutWidth)
{
    setParameterDefaults();
    auto editor = open();
    auto& display = EditorProbe::sizeVisualiser (*editor);

    // The display row gives the display all the width between its 9-pixel insets.
    ASSERT_EQ (display.getWidth(), 722);
    // These sizes fix the divisor in x = 722 x delay / 460 used by the cases below.
    ASSERT_EQ (display.getHeight(), 19);
    const auto width = static_cast<float> (display.getWidth());

    // readSettings is the display's view of the five parameters, in the order distance, spread,
    // stereo, stages, size link.
    const auto settings = display.readSettings();
    EXPECT_FLOAT_EQ (settings.distance, 1.0f);
    EXPECT_FLOAT_EQ (settings.spread, 1.0f);
    EXPECT_FLOAT_EQ (settings.stereo, 1.0f);
    EXPECT_FLOAT_EQ (settings.stages, 24.0f);
    EXPECT_FLOAT_EQ (settings.sizeLink, 1.0f);

    struct Case
    {
        int stage, channel;
        float delayMs, x;
    };

    // 40 ms of distance, the stage's spacing, its stereo offset added on the left and taken off on the right;
    // x = 722 x delay / 460.
    const Case cases[] {
        { 0, left, 40.500933f, 63.568856f },
        { 0, right, 39.499067f, 61.996362f },
        { 23, left, 147.86301f, 232.08064f },
        { 23, right, 152.75299f, 239.75578f },
    };

    const auto& scale = display.getScale();

    // Three layers are checked on each case: the delay alone, the time-to-x mapping alone, and the
    // scale that composes them. Worked example: 722 x 40.500933 / 460 = 63.569.
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("stage " + juce::String (c.stage) + (c.channel == left ? " left" : " right"));
        EXPECT_NEAR (stageDelayDisplay::stageDelayMs (c.stage, c.channel, settings), c.delayMs, 1.0e-4f);
        EXPECT_NEAR (stageDelayDisplay::timeToX (c.delayMs, 460.0f, width), c.x, 1.0e-3f);
        // The composed path is allowed twice the mapping's tolerance.
        EXPECT_NEAR (scale.stageX (c.stage, c.channel, settings, width), c.x, 2.0e-3f);
    }
}

TEST_F (StageDelayDisplayTest, SizeLinkOnIgnoresSpreadAndOffFollowsIt)
{
    // Settings fields are distance, spread, stereo, stages, size link. The narrow and wide
    // settings differ only in spread (0.2 against 2.5).
    const auto scale = stageDelayDisplay::Scale::forMaxima (3.0f, 3.0f, 3.0f);

    for (const auto linked : { true, false })
    {
        SCOPED_TRACE (linked ? "linked" : "unlinked");
        Settings narrow { 1.5f, 0.2f, 1.0f, 24.0f, linked ? 1.0f : 0.0f };
        auto wide = narrow;
        wide.spread = 2.5f;

        for (const auto stage : { 1, 12, 23 })
            for (const auto channel : { left, right })
            {
                const auto a = stageDelayDisplay::stageDelayMs (stage, channel, narrow);
                const auto b = stageDelayDisplay::stageDelayMs (stage, channel, wide);

                // When linked, the spread is replaced by distance, so a spread change can move
                // neither the delay nor the x.
                if (linked)
                {
                    EXPECT_FLOAT_EQ (a, b);
                    EXPECT_FLOAT_EQ (scale.stageX (stage, channel, narrow, 722.0f), scale.stageX (stage, channel, wide, 722.0f));
                }
                else
                {
                    // Unlinked, spread scales each stage's spacing. For stage 1 that is 0.307707
                    // ms per unit, so the difference is 2.3 x 0.307707 = 0.71 ms, above the 0.6
                    // threshold.
                    EXPECT_GT (b - a, 2.0f * 0.3f) << "stage " << stage;
                }
            }

        // Stage 23 spaced by distance (linked) or by spread (unlinked).
        EXPECT_NEAR (stageDelayDisplay::stageDelayMs (23, left, narrow),
                     40.0f * 1.5f + 110.308f * (linked ? 1.5f : 0.2f) - 2.44499f, 1.0e-4f);
    }

    // The switch counts as on from 0.5.
    EXPECT_FLOAT_EQ (stageDelayDisplay::effectiveSpread ({ 2.0f, 0.5f, 1.0f, 24.0f, 0.5f }), 2.0f);
    // effectiveSpread returns distance when size link is at least 0.5, else spread: 0.49 gives
    // 0.5, the spread.
    EXPECT_FLOAT_EQ (stageDelayDisplay::effectiveSpread ({ 2.0f, 0.5f, 1.0f, 24.0f, 0.49f }), 0.5f);
}

TEST_F (StageDelayDisplayTest, DelaysBelowZeroAreReachableAndLandAtTheLeftEdge)
{
    // The smallest sizes with the widest stereo offset: the offset outweighs the first stages' delay.
    const Settings small { 0.01f, 0.01f, 3.0f, 24.0f, 0.0f };
    // The distance is 0.01 x 40 = 0.4 ms. Stereo 3 triples the offset, e.g. 3 x 0.500933 = 1.50 ms
    // for stage 0, which outweighs it.
    const auto scale = stageDelayDisplay::Scale::forMaxima (3.0f, 3.0f, 3.0f);

    struct Case
    {
        int stage, channel;
        float delayMs;
    };

    const Case negative[] {
        { 0, right, 0.4f - 3.0f * 0.500933f },
        { 1, left, 0.4f + 0.01f * 0.307707f - 3.0f * 0.707036f },
        { 2, right, 0.4f + 0.01f * 1.02324f - 3.0f * 0.865461f },
    };

    for (const auto& c : negative)
    {
        SCOPED_TRACE ("stage " + juce::String (c.stage) + (c.channel == left ? " left" : " right"));
        const auto delay = stageDelayDisplay::stageDelayMs (c.stage, c.channel, small);
        EXPECT_NEAR (delay, c.delayMs, 1.0e-5f);
        EXPECT_LT (delay, 0.0f);
        // timeToX clamps negative times to x 0 rather than placing them off the display.
        EXPECT_EQ (stageDelayDisplay::timeToX (delay, 460.0f, 722.0f), 0.0f);
        EXPECT_EQ (scale.stageX (c.stage, c.channel, small, 722.0f), 0.0f);
    }

    // Their partners on the other channel stay right of the edge.
    EXPECT_GT (scale.stageX (0, left, small, 722.0f), 0.0f);
    EXPECT_GT (scale.stageX (1, right, small, 722.0f), 0.0f);

    // The dots of the clamped stages are centred on the left edge: with every stage active, stage 0's right dot is
    // the second one drawn.
    const auto dots = stageDelayDisplay::stageDots (scale, small, 722.0f, 19.0f);
    // There are two dots per stage, 24 x 2 = 48, whatever the stage count.
    ASSERT_EQ (dots.size(), 48u);
    // A large dot is 2 x 2, centred at x 0 and y 0.66 x 19 = 12.54, so its corner is (-1, 11.54).
    EXPECT_EQ (dots[1], juce::Rectangle<float> (-1.0f, 0.66f * 19.0f - 1.0f, 2.0f, 2.0f));

    // Through the parameters: the display reads the same values and paints without complaint.
    auto editor = open();
    // Size link goes off first, so the display uses the spread set next.
    setPlain (parameters().sizeLink, 0.0f);
    setPlain (parameters().distance, 0.01f);
    setPlain (parameters().spread, 0.01f);
    setPlain (parameters().stereo, 3.0f);
    auto& display = EditorProbe::sizeVisualiser (*editor);
    const auto read = display.readSettings();
    EXPECT_NEAR (read.distance, 0.01f, 1.0e-6f);
    EXPECT_NEAR (read.stereo, 3.0f, 1.0e-6f);
    EXPECT_LT (stageDelayDisplay::stageDelayMs (0, right, read), 0.0f);
    EXPECT_EQ (display.getScale().stageX (0, right, read, static_cast<float> (display.getWidth())), 0.0f);
    // The snapshot paints the display with a negative delay and must still come back at the
    // display's width.
    const auto image = snapshot (display);
    EXPECT_EQ (image.getWidth(), display.getWidth());
}

TEST_F (StageDelayDisplayTest, FineAndCoarseGrids)
{
    // 460 / 10 gives 46 lines at 10..460 ms, each 0.6 wide and centred on its time. The first is
    // centred at 722 x 10 / 460 = 15.70.
    const auto fine = stageDelayDisplay::gridLines (10.0f, 460.0f, 722.0f, 19.0f);
    ASSERT_EQ (fine.getNumRectangles(), 46);
    EXPECT_EQ (fine.getRectangle (0), juce::Rectangle<float> (722.0f * 10.0f / 460.0f - 0.3f, 0.0f, 0.6f, 19.0f));
    EXPECT_FLOAT_EQ (fine.getRectangle (45).getX(), 722.0f - 0.3f) << "the last fine line lies on the right edge";

    // 100, 200, 300 and 400 ms fit, and 500 exceeds 460, hence four lines.
    const auto coarse = stageDelayDisplay::gridLines (100.0f, 460.0f, 722.0f, 19.0f);
    ASSERT_EQ (coarse.getNumRectangles(), 4);

    for (int k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ (coarse.getRectangle (k).getCentreX(), 722.0f * 100.0f * static_cast<float> (k + 1) / 460.0f);

    // A display with no height, or an axis shorter than the step, has no lines.
    EXPECT_TRUE (stageDelayDisplay::gridLines (10.0f, 460.0f, 722.0f, 0.0f).isEmpty());
    // A 90 ms axis is shorter than the 100 ms step. With the 10 ms step it gets lines at 10..90,
    // which is nine.
    EXPECT_TRUE (stageDelayDisplay::gridLines (100.0f, 90.0f, 722.0f, 19.0f).isEmpty());
    EXPECT_EQ (stageDelayDisplay::gridLines (10.0f, 90.0f, 722.0f, 19.0f).getNumRectangles(), 9);
}

TEST_F (StageDelayDisplayTest, ActiveStagesAreLargeDotsDrawnAfterTheInactiveOnes)
{
    const auto scale = stageDelayDisplay::Scale::forMaxima (3.0f, 3.0f, 3.0f);
    // Active stages are drawn 2 pixels across and inactive ones 1.1.
    const auto isLarge = [] (const juce::Rectangle<float>& dot) { return dot.getWidth() == 2.0f && dot.getHeight() == 2.0f; };
    const auto isSmall = [] (const juce::Rectangle<float>& dot) { return dot.getWidth() == 1.1f && dot.getHeight() == 1.1f; };

    struct Case
    {
        float stages;
        size_t large;
    };

    // A fractional stage count rounds to the nearest: 12.4 gives 12 active stages (24 dots) and
    // 12.6 gives 13 (26). Zero leaves every dot small.
    for (const auto c : { Case { 24.0f, 48 }, Case { 1.0f, 2 }, Case { 12.4f, 24 }, Case { 12.6f, 26 }, Case { 0.0f, 0 } })
    {
        SCOPED_TRACE ("stages " + juce::String (c.stages));
        Settings settings;
        settings.stages = c.stages;
        const auto dots = stageDelayDisplay::stageDots (scale, settings, 722.0f, 19.0f);
        ASSERT_EQ (dots.size(), 48u);

        // Inactive dots come first in the list, so they are drawn before the active ones and sit
        // beneath them.
        const auto small = 48u - c.large;

        for (size_t i = 0; i < dots.size(); ++i)
            EXPECT_TRUE (i < small ? isSmall (dots[i]) : isLarge (dots[i])) << "dot " << i;
    }

    // Stages 1: stage 0 comes last, left row above right row, centred on the stage's place.
    Settings one;
    one.stages = 1.0f;
    const auto dots = stageDelayDisplay::stageDots (scale, one, 722.0f, 19.0f);
    const auto expectCentre = [&dots] (size_t index, float x, float y)
    {
        EXPECT_NEAR (dots[index].getCentreX(), x, 1.0e-4f) << "dot " << index;
        EXPECT_NEAR (dots[index].getCentreY(), y, 1.0e-4f) << "dot " << index;
    };
    // Stage 0, the only active stage, holds the last two places. Its rows are centred at 0.34 x 19
    // = 6.46 (left) and 0.66 x 19 = 12.54 (right).
    expectCentre (46, scale.stageX (0, left, one, 722.0f), 0.34f * 19.0f);
    expectCentre (47, scale.stageX (0, right, one, 722.0f), 0.66f * 19.0f);
    // Stage 1 is the first inactive stage, so it leads the list.
    expectCentre (0, scale.stageX (1, left, one, 722.0f), 0.34f * 19.0f);
    expectCentre (1, scale.stageX (1, right, one, 722.0f), 0.66f * 19.0f);
}

//==============================================================================
/** The display on the desktop, counting its paints. */
class CountingVisualiser : public SizeVisualiser
{
public:
    using SizeVisualiser::SizeVisualiser;

    // Each paint bumps the counter before drawing, so a test can tell whether a repaint reached
    // the display.
    void paint (juce::Graphics& g) override
    {
        ++paints;
        SizeVisualiser::paint (g);
    }

    std::atomic<int> paints { 0 };
};

TEST_F (StageDelayDisplayTest, EachOfItsFiveParametersRepaintsItAlsoFromAnotherThread)
{
    // The display reads the parameter set directly, without an editor. It must be on the desktop
    // and visible for repaints to turn into paint calls.
    CountingVisualiser display (parameters());
    display.setSize (722, 19);
    display.addToDesktop (0);
    display.setVisible (true);

    // The display repaints from the message thread; a paint shows that the change reached it.
    const auto awaitPaint = [&display] { return sylvane::test::pumpUntil ([&display] { return display.paints.load() > 0; }, sylvane::test::lostEventMs); };
    // Pending messages from showing the display are delivered first; the loop resets the counter
    // before each change anyway.
    sylvane::test::deliverPostedMessages();

    struct Case
    {
        const char* name;
        tovik::ParameterBase& parameter;
        float value;
    };

    auto& p = parameters();
    const Case cases[] {
        { "distance", p.distance, 2.0f },
        { "spread", p.spread, 0.5f },
        { "stereo", p.stereo, 2.5f },
        { "stages", p.stages, 5.0f },
        { "sizeLink", p.sizeLink, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        display.paints = 0;
        setPlain (c.parameter, c.value);
        EXPECT_TRUE (awaitPaint()) << "a change on the message thread";

        // Host automation from another thread reaches the display through the message thread.
        display.paints = 0;
        // The other thread sets the range start. Joining before the check makes sure the change
        // has been made before the count is read.
        std::thread host ([&c] { setPlain (c.parameter, c.parameter.audioParameter->getNormalisableRange().start); });
        host.join();
        // Without the message loop running, the change from the other thread must not have painted
        // yet.
        EXPECT_EQ (display.paints.load(), 0) << "nothing painted until the message thread runs";
        EXPECT_TRUE (awaitPaint()) << "a change from another thread";
    }

    // With the link on, spread still repaints though no dot moves.
    display.paints = 0;
    setPlain (p.sizeLink, 1.0f);
    EXPECT_TRUE (awaitPaint());
    const auto before = stageDelayDisplay::stageDelayMs (23, left, display.readSettings());
    display.paints = 0;
    setPlain (p.spread, 2.0f);
    EXPECT_TRUE (awaitPaint());
    // Linked, stage 23 ignores spread, yet the change still repainted.
    EXPECT_FLOAT_EQ (stageDelayDisplay::stageDelayMs (23, left, display.readSettings()), before);

    display.removeFromDesktop();
}

//==============================================================================
TEST_F (StageDelayDisplayTest, LinkIndicatorStrokesForBothFlags)
{
    // Each indicator has two 1-pixel strokes centred on its middle (17.5, 9.5 for 35 x 19). The
    // horizontal one runs in from x 1. Flag 0 takes the vertical stroke down from the middle to
    // the bottom border, and flag 1 takes it up from the top border.
    struct Case
    {
        int width, height, flag;
        juce::Rectangle<float> horizontal, vertical;
    };

    const Case cases[] {
        { 35, 19, 0, { 1.0f, 9.0f, 17.0f, 1.0f }, { 17.0f, 9.0f, 1.0f, 9.0f } },
        { 35, 19, 1, { 1.0f, 9.0f, 17.0f, 1.0f }, { 17.0f, 1.0f, 1.0f, 9.0f } },
        // An even inner size puts the middle on a pixel's centre.
        { 10, 10, 0, { 1.0f, 4.5f, 4.5f, 1.0f }, { 4.5f, 4.5f, 1.0f, 4.5f } },
        // Smaller than its border: both strokes shrink to half a pixel around the middle.
        { 0, 0, 1, { 1.0f, 0.5f, 0.5f, 1.0f }, { 0.5f, 1.0f, 1.0f, 0.5f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + " flag " + juce::String (c.flag));
        const auto strokes = LinkIndicator::strokes (c.width, c.height, c.flag);
        ASSERT_EQ (strokes.getNumRectangles(), 2);
        EXPECT_EQ (strokes.getRectangle (0), c.horizontal);
        EXPECT_EQ (strokes.getRectangle (1), c.vertical);
    }
}

TEST_F (StageDelayDisplayTest, ClicksPassThroughALinkIndicator)
{
    // A button under an indicator, on the desktop: a click at the indicator's middle goes to the button.
    juce::Component window;
    // The window must be on the desktop to have a peer that accepts raw mouse events.
    window.setSize (60, 40);
    juce::TextButton button ("Below");
    button.setBounds (0, 0, 60, 40);
    LinkIndicator indicator (0);
    indicator.setBounds (5, 5, 35, 19);
    window.addAndMakeVisible (button);
    window.addAndMakeVisible (indicator);
    window.addToDesktop (0);
    window.setVisible (true);

    int clicks = 0;
    button.onClick = [&clicks] { ++clicks; };

    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    // This is the indicator's origin (5, 5) plus half its 35 x 19 size.
    const juce::Point<float> middle (5.0f + 17.5f, 5.0f + 9.5f);
    // Hit testing must skip the indicator and land on the button beneath it.
    EXPECT_EQ (window.getComponentAt (middle.toInt()), &button);

    const auto send = [peer, middle] (juce::ModifierKeys mods)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, middle, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    };
    // A move, a press and a release at the same point make one click.
    send (juce::ModifierKeys());
    send (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    send (juce::ModifierKeys());
    sylvane::test::deliverPostedMessages();
    EXPECT_EQ (clicks, 1);

    window.removeFromDesktop();

    // In the editor, the point under each indicator's middle belongs to the panel that holds it.
    auto editor = open();
    auto& content = EditorProbe::content (*editor);

    int indicators = 0;

    // The walk goes through std::function so the lambda can call itself on every descendant.
    std::function<void (juce::Component&)> walk = [&] (juce::Component& component)
    {
        for (auto* child : component.getChildren())
        {
            if (auto* link = dynamic_cast<LinkIndicator*> (child))
            {
                ++indicators;
                EXPECT_EQ (link->getBounds().getWidth(), 35);
                EXPECT_EQ (link->getBounds().getHeight(), 19);
                const auto centre = content.getLocalPoint (link, link->getLocalBounds().getCentre());
                auto* hit = content.getComponentAt (centre);
                EXPECT_NE (hit, link);
                // The hit falls to the indicator's parent, so the panel holding it takes the
                // click.
                EXPECT_EQ (hit, link->getParentComponent());
            }

            walk (*child);
        }
    };
    walk (content);
    EXPECT_EQ (indicators, 2);
}

//==============================================================================
TEST_F (StageDelayDisplayTest, PicturesOfTheDisplayRowAndTheLinkIndicatorsInBothSchemes)
{
    for (const auto dark : { false, true })
    {
        const auto schemeName = juce::String (dark ? "dark" : "light");
        SCOPED_TRACE (schemeName);
        // The scheme is set before the editor opens, so the editor is built in that scheme.
        processor.parameterManager.scheme.setValue (dark, nullptr);
        // Defaults put stage 0's dots at x 63.6 (left) and 62.0 (right), the places probed below.
        setParameterDefaults();
        const auto scheme = dark ? tovik::ColourScheme::dark() : tovik::ColourScheme::light();

        auto editor = open();
        auto& display = EditorProbe::sizeVisualiser (*editor);
        ASSERT_EQ (tovik::getTovikLookAndFeel (display).colourScheme.displayBackground, scheme.displayBackground);

        const auto whole = sylvane::test::renderComponent (*editor);

        // The display row: the display with the background around it.
        const auto displayArea = inEditor (*editor, display);
        // The crop adds 9 pixels each side and 4 above and below. at() applies the same shift to
        // turn display coordinates into row coordinates.
        const auto row = whole.getClippedImage (displayArea.expanded (9, 4));
        sylvane::test::writePng (row, sylvane::test::currentTestName() + "-row-" + schemeName);

        // The display alone as a high-density screen shows it, for a closer look.
        const auto close = snapshot (display, 3.0f, "-display-" + schemeName);
        // Scale 3 gives 3 x 722 = 2166 pixels.
        EXPECT_EQ (close.getWidth(), 3 * 722);
        const auto at = [&] (int x, int y) { return juce::Point<int> (x + 9, y + 4); };

        // Frame on the left edge, background between the grid lines, a fine and a coarse line, stage 0's dots.
        EXPECT_PIXEL_NEAR (row, at (0, 9).x, at (0, 9).y, scheme.displayOutline, 40);
        EXPECT_PIXEL_NEAR (row, at (4, 2).x, at (4, 2).y, scheme.displayBackground, 3);
        // Fine grid lines are the foreground mixed 0.8 of the way to the background.
        const auto fineColour = scheme.displayForeground.interpolatedWith (scheme.displayBackground, 0.8f);
        // The 10 ms line spans 15.40..16.00, so pixel 15 is 0.6 line and 0.4 background.
        EXPECT_PIXEL_NEAR (row, at (15, 2).x, at (15, 2).y, scheme.displayBackground.interpolatedWith (fineColour, 0.6f), 8)
            << "the 10 ms line covers 0.6 of pixel 15";
        // The 100 ms line sits at 722 x 100 / 460 = 156.96.
        EXPECT_FALSE (sylvane::test::pixelNear (row, at (156, 2).x, at (156, 2).y, scheme.displayBackground, 6)) << "the 100 ms line";
        EXPECT_FALSE (sylvane::test::pixelNear (row, at (156, 2).x, at (156, 2).y, fineColour, 2)) << "coarse over fine";
        // The left dot is centred at (63.57, 6.46), so pixel (63, 6) lies inside it.
        EXPECT_PIXEL_NEAR (row, at (63, 6).x, at (63, 6).y, scheme.displayForeground, 8) << "stage 0, left, 63.6";
        // The right dot, centred at 62.0, spans x 61..63, so both pixels 61 and 62 are covered.
        EXPECT_FALSE (sylvane::test::pixelNear (row, at (61, 12).x, at (61, 12).y, scheme.displayBackground, 20)) << "stage 0, right, 62.0";
        EXPECT_FALSE (sylvane::test::pixelNear (row, at (62, 12).x, at (62, 12).y, scheme.displayBackground, 20)) << "stage 0, right, 62.0";

        for (int stage = 0; stage < 24; ++stage)
        {
            // Each active dot is 2 wide around its x, so the pixel at floor(x) always lies under
            // it.
            const auto x = static_cast<int> (std::floor (display.getScale().stageX (stage, left, display.readSettings(), 722.0f)));
            EXPECT_FALSE (sylvane::test::pixelNear (row, at (x, 6).x, at (x, 6).y, scheme.displayBackground, 20)) << "left dot of stage " << stage;
        }

        // The delay column with its bracket: upper and lower indicator around the Delay Link button.
        juce::Rectangle<int> bracket;
        std::vector<juce::Rectangle<int>> indicators;

        std::function<void (juce::Component&)> walk = [&] (juce::Component& component)
        {
            for (auto* child : component.getChildren())
            {
                if (dynamic_cast<LinkIndicator*> (child) != nullptr)
                    indicators.push_back (inEditor (*editor, *child));

                walk (*child);
            }
        };
        walk (*editor);
        ASSERT_EQ (indicators.size(), 2u);
        // The union of the two indicators, enlarged by 6 and 4, frames the bracket and what lies
        // between them.
        bracket = indicators[0].getUnion (indicators[1]).expanded (6, 4);
        const auto picture = whole.getClippedImage (bracket);
        sylvane::test::writePng (picture, sylvane::test::currentTestName() + "-link-" + schemeName);
        // Low resampling quality keeps the 4x enlargement blocky, so single pixels stay readable.
        sylvane::test::writePng (picture.rescaled (picture.getWidth() * 4, picture.getHeight() * 4, juce::Graphics::lowResamplingQuality),
                                 sylvane::test::currentTestName() + "-link-" + schemeName + "-enlarged");

        for (size_t i = 0; i < 2; ++i)
        {
            SCOPED_TRACE (i == 0 ? "upper" : "lower");
            // This is the indicator's offset inside the cropped bracket picture, in walk order:
            // upper first.
            const auto origin = indicators[i].getPosition() - bracket.getPosition();
            const auto stroke = [&] (int x, int y) { return sylvane::test::pixelNear (picture, origin.x + x, origin.y + y, scheme.secondaryText, 3); };

            // Horizontal stroke at y 9, corner at x 17. The upper indicator's vertical stroke goes
            // down (y 15) and the lower one's goes up (y 3).
            EXPECT_TRUE (stroke (5, 9)) << "horizontal stroke";
            EXPECT_TRUE (stroke (17, 9)) << "the corner";
            EXPECT_TRUE (stroke (17, i == 0 ? 15 : 3)) << "vertical stroke";
            EXPECT_FALSE (stroke (17, i == 0 ? 3 : 15)) << "no stroke on the other side";
            // x 25 is past the middle (17.5), where no stroke reaches.
            EXPECT_FALSE (stroke (25, 9)) << "nothing right of the middle";
        }
    }
}
TEST_F (StageDelayDisplayTest, ASchemeSwitchRedrawsTheDisplayAndTheIndicatorsInTheNewColours)
{
    setParameterDefaults();
    auto editor = open();
    auto& display = EditorProbe::sizeVisualiser (*editor);

    std::vector<LinkIndicator*> indicators;
    std::function<void (juce::Component&)> walk = [&] (juce::Component& component)
    {
        for (auto* child : component.getChildren())
        {
            if (auto* link = dynamic_cast<LinkIndicator*> (child))
                indicators.push_back (link);

            walk (*child);
        }
    };
    // The indicators are gathered once and reused after each scheme switch, so they must outlive
    // the switches.
    walk (*editor);
    ASSERT_EQ (indicators.size(), 2u);

    for (const auto dark : { true, false })
    {
        SCOPED_TRACE (dark ? "to dark" : "back to light");
        auto* toggle = editor->getSchemeToggle();
        ASSERT_NE (toggle, nullptr);
        // triggerClick posts its click, so the posted messages must be delivered before the scheme
        // flag changes.
        toggle->triggerClick();
        sylvane::test::deliverPostedMessages();
        // The fixture starts light, so the first click must reach dark and the second must come
        // back.
        ASSERT_EQ (processor.parameterManager.scheme.get(), dark);

        const auto scheme = dark ? tovik::ColourScheme::dark() : tovik::ColourScheme::light();
        const auto image = sylvane::test::renderComponent (*editor);
        const auto displayArea = inEditor (*editor, display);
        // The same probes as in the picture test: background at (4, 2) and stage 0's left dot at
        // (63, 6).
        EXPECT_PIXEL_NEAR (image, displayArea.getX() + 4, displayArea.getY() + 2, scheme.displayBackground, 3);
        EXPECT_PIXEL_NEAR (image, displayArea.getX() + 63, displayArea.getY() + 6, scheme.displayForeground, 8);

        for (auto* link : indicators)
        {
            const auto area = inEditor (*editor, *link);
            // (5, 9) lies on each indicator's horizontal stroke.
            EXPECT_PIXEL_NEAR (image, area.getX() + 5, area.getY() + 9, scheme.secondaryText, 3);
        }
    }
}
} // namespace

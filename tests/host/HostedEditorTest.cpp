// The plug-in's editor hosted as a DAW shows it: in a real window on the X
// display, driven by real pointer and key events, read back from the screen.

#if SYLVANE_XTEST

#include "host/EditorDesign.h"
#include "host/HostStateSupport.h"
#include "host/HostedEditor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <vector>

namespace
{
using namespace sylvane::test;
using namespace sylvane::test::EditorDesign;

const juce::Colour darkBackground (0xff2b2d30);

/** The product's editor at its design size 740 x 312: a 40-pixel top bar whose right end holds the colour-scheme
    and tooltip toggles (27 x 27 each, 4 apart, ending 7 pixels from the right edge), the six sections below it.
*/
class HostedEditor : public HostedEditorTest
{
protected:
    void SetUp() override
    {
        editorBackground = lightBackground;
        HostedEditorTest::SetUp();
    }

    /** The window size the plug-in stores in its state. */
    juce::Point<int> storedEditorSize() const
    {
        juce::MemoryBlock block;
        plugin->getStateInformation (block);
        const auto inner = pluginStateInside (block);
        auto* settings = inner != nullptr ? inner->getChildByName ("SylvaneSettings") : nullptr;

        const auto setting = [settings] (const char* id)
        {
            if (settings != nullptr)
                for (auto* child : settings->getChildIterator())
                    if (child->getStringAttribute ("id") == id)
                        return child->getIntAttribute ("value", -1);

            return -1;
        };

        return { setting ("width"), setting ("height") };
    }

    juce::Point<int> editorSize() const { return { window->editor().getWidth(), window->editor().getHeight() }; }

    /** Asks for a size as a user dragging the host window's edge does, and waits until the editor has the size the
        plug-in's size check settles it on and stores it. */
    ::testing::AssertionResult requestSize (int width, int height, juce::Point<int> settled)
    {
        window->requestEditorSize (width, height);
        return awaitEffect ("the editor at " + settled.toString() + " (now " + editorSize().toString() + ")",
                            [&] { return editorSize() == settled && storedEditorSize() == settled; },
                            "asking for " + juce::String (width) + " x " + juce::String (height));
    }

    /** Clicks at a design position of the editor at the window's current scale. */
    void clickAtDesign (juce::Point<int> design)
    {
        const auto scale = static_cast<float> (window->editor().getWidth()) / 740.0f;
        click ((design.toFloat() * scale).roundToInt());
    }

    static constexpr juce::Point<int> schemeToggle { 688, 19 };
    // The top bar between the preset arrows and the toggles, where nothing answers a click.
    static constexpr juce::Point<int> emptyTopBarSpot { 620, 19 };
    static constexpr juce::Point<int> tooltipsToggle { 719, 19 };

    // The Shape knob's disc in "Diffusion"; the other places are the shared ones of EditorDesign.
    static constexpr juce::Point<int> shapeKnob { 209, 100 };
};

TEST_F (HostedEditor, OpensAtTheDesignSizeInARealWindow)
{
    EXPECT_EQ (editorSize(), juce::Point<int> (740, 312));
    EXPECT_EQ (storedEditorSize(), juce::Point<int> (740, 312));

    const auto image = grabEditor();
    ASSERT_EQ (image.getWidth(), 740);
    ASSERT_EQ (image.getHeight(), 312);

    // Left of the sections the editor's background shows from the top bar to the bottom.
    for (const int y : { 2, 150, 309 })
        EXPECT_PIXEL_NEAR (image, 3, y, lightBackground, 2);
}

TEST_F (HostedEditor, HostResizeRequestsGoThroughThePluginsSizeCheck)
{
    struct Case
    {
        int width, height, settledWidth, settledHeight;
    };

    // Too wide for the aspect ratio: the height stays and the width follows it; beyond the limits: clamped first.
    for (const auto c : { Case { 1110, 400, 949, 400 }, Case { 300, 100, 442, 186 }, Case { 3000, 2000, 1800, 759 },
                          Case { 1110, 468, 1110, 468 } })
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        EXPECT_TRUE (requestSize (c.width, c.height, { c.settledWidth, c.settledHeight }));
    }

    // The plug-in's view fills the larger window: its background at the far corners.
    ASSERT_TRUE (awaitEffect ("the background at the far corner",
                              [&] { return pixelNear (shownEditor(), 1105, 463, lightBackground, 2); }, "the resize"));
    const auto image = grabEditor ("-1110x468");
    EXPECT_PIXEL_NEAR (image, 4, 463, lightBackground, 2);
}

TEST_F (HostedEditor, SizeSurvivesReopeningAndAStateRestoreIntoANewInstance)
{
    ASSERT_TRUE (requestSize (1110, 468, { 1110, 468 }));

    // Closed and opened again on the same instance.
    window.reset();
    window = std::make_unique<HostedEditorWindow> (plugin->createEditorIfNeeded(), juce::Point<int> { 80, 60 });
    ASSERT_TRUE (awaitEffect ("the plug-in's view", [this] { return editorIsOnScreen (*window); }, "opening the window again"));
    EXPECT_EQ (editorSize(), juce::Point<int> (1110, 468));

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    window.reset();

    juce::String error;
    notices.reset();
    plugin = HostedPlugin::create (48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    notices = std::make_unique<HostNotices> (*plugin);
    ASSERT_TRUE (awaitTheNoticeOfCreation (*notices));
    const auto told = notices->count.load();
    plugin->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    ASSERT_TRUE (awaitNoticeWithNoEditor (*notices, told, "the restore"));
    window = std::make_unique<HostedEditorWindow> (plugin->createEditorIfNeeded(), juce::Point<int> { 80, 60 });
    ASSERT_TRUE (awaitEffect ("the plug-in's view", [this] { return editorIsOnScreen (*window); }, "opening a new instance's window"));
    EXPECT_EQ (editorSize(), juce::Point<int> (1110, 468));
}

TEST_F (HostedEditor, ClicksOnTheTogglesSwitchSchemeAndTooltipBarAndANewInstanceKeepsThem)
{
    clickAtDesign (schemeToggle);
    ASSERT_TRUE (awaitEffect ("the dark background", [&] { return pixelNear (shownEditor(), 3, 150, darkBackground, 2); },
                              driver.lastEvent()))
        << "the background stays " << driver.pixelAt (at ({ 3, 150 })).toDisplayString (true);
    grabEditor ("-dark");

    const auto toggleOn = driver.pixelAt (at (tooltipsToggle));
    clickAtDesign (tooltipsToggle);
    ASSERT_TRUE (awaitEffect ("the editor at 740 x 294, stored", [&] { return editorSize() == juce::Point<int> (740, 294)
                                                                            && storedEditorSize() == juce::Point<int> (740, 294); },
                              driver.lastEvent()))
        << "the editor is " << editorSize().toString();

    // A window made shorter keeps its old pixels until it repaints: the picture waits for the toggle drawn off.
    ASSERT_TRUE (awaitEffect ("the tooltip toggle drawn off", [&] { return driver.pixelAt (at (tooltipsToggle)) != toggleOn; },
                              driver.lastEvent()));
    grabEditor ("-no-tooltips");

    // Another instance for the same user opens dark and without the tooltip bar.
    {
        auto second = createAnotherInstance();
        ASSERT_NE (second, nullptr);
        HostedEditorWindow secondWindow (second->createEditorIfNeeded(), juce::Point<int> { 900, 500 });
        EXPECT_TRUE (awaitEffect ("the second editor's dark background",
                                  [&] { return driver.pixelAt (secondWindow.at ({ 3, 150 })) == darkBackground; },
                                  "opening the second instance's window"))
            << driver.pixelAt (secondWindow.at ({ 3, 150 })).toDisplayString (true);
        EXPECT_EQ (secondWindow.editor().getWidth(), 740);
        EXPECT_EQ (secondWindow.editor().getHeight(), 294);
    }

    // The switches are the user's, not the test's: hand them back as a fresh user has them, through a state the
    // host restores (tests after this one in the same process start from a fresh user).
    juce::MemoryBlock block;
    plugin->getStateInformation (block);
    auto inner = pluginStateInside (block);
    ASSERT_NE (inner, nullptr);
    auto* settings = inner->getChildByName ("SylvaneSettings");
    ASSERT_NE (settings, nullptr);

    for (auto* setting : settings->getChildIterator())
    {
        if (setting->getStringAttribute ("id") == "scheme")
            setting->setAttribute ("value", "0");
        else if (setting->getStringAttribute ("id") == "tooltips")
            setting->setAttribute ("value", "1");
    }

    juce::MemoryBlock bytes;
    juce::AudioProcessor::copyXmlToBinary (*inner, bytes);
    const auto restored = hostStateWithComponentBytes (bytes);
    const auto told = notices->count.load();
    plugin->setStateInformation (restored.getData(), static_cast<int> (restored.getSize()));
    EXPECT_TRUE (awaitEffect ("the plug-in's notice", [&] { return notices->count.load() > told; }, "the restore"));
}

TEST_F (HostedEditor, ClosingAnotherInstancesEditorLeavesThisOneAnswering)
{
    // Every editor of the plug-in in a process shares the host's run loop for its windows and messages.
    {
        auto second = createAnotherInstance();
        ASSERT_NE (second, nullptr);
        HostedEditorWindow secondWindow (second->createEditorIfNeeded(), juce::Point<int> { 900, 500 });
        ASSERT_TRUE (awaitEffect ("the second editor", [&] { return editorIsOnScreen (secondWindow); }, "opening its window"));
    }

    clickAtDesign (schemeToggle);
    EXPECT_TRUE (awaitEffect ("the dark background", [&] { return pixelNear (shownEditor(), 3, 150, darkBackground, 2); },
                              driver.lastEvent()));

    // The scheme is the user's: back to the light one for whatever runs next in this process.
    clickAtDesign (schemeToggle);
    EXPECT_TRUE (awaitEffect ("the light background", [&] { return pixelNear (shownEditor(), 3, 150, lightBackground, 2); },
                              driver.lastEvent()));
}

TEST_F (HostedEditor, ClickOnASwitchTogglesItsParameter)
{
    auto& link = parameter ("Distance/Spread Link");
    ASSERT_GE (link.getValue(), 0.5f);

    clickAtDesign (sizeLinkButton);
    EXPECT_TRUE (awaitEffect ("the link off", [&] { return link.getValue() < 0.5f; }, driver.lastEvent())) << link.getValue();
    grabEditor ("-off");
}

/** Counts a parameter's changes and gestures as the host hears them from the plug-in, or every parameter's. */
struct HostGestureCounter : public juce::AudioProcessorListener
{
    static constexpr int anyParameter = -1;

    HostGestureCounter (juce::AudioProcessor& processorToWatch, int parameterIndex)
        : processor (processorToWatch), index (parameterIndex)
    {
        processor.addListener (this);
    }

    ~HostGestureCounter() override { processor.removeListener (this); }

    bool counts (int i) const { return index == anyParameter || i == index; }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int i, float) override { changes += counts (i) ? 1 : 0; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int i) override { begins += counts (i) ? 1 : 0; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int i) override { ends += counts (i) ? 1 : 0; }

    juce::AudioProcessor& processor;
    const int index;
    std::atomic<int> begins { 0 }, ends { 0 }, changes { 0 };
};

TEST_F (HostedEditor, AfterAClickOnAnyKindOfControlReturnAndSpaceChangeNothing)
{
    // The keys are the host's (its transport, its dialogs): no control keeps them after a click. In this host the
    // window with the keyboard focus holds the plug-in's view, so the X server gives the keys to the view under the
    // pointer, and the plug-in must do nothing with them: a control that kept them would start a gesture (a switch
    // toggles on Return), step the preset (an arrow) or switch the scheme (the toggle).
    struct Case
    {
        Place place;
        juce::Colour background;
    };

    // The scheme toggle comes first, twice: switching the scheme rebuilds parts of the widgets (their value boxes),
    // which must not bring the keys back either.
    std::vector<Case> cases { { { "colour-scheme toggle", schemeToggle }, darkBackground },
                              { { "colour-scheme toggle, again", schemeToggle }, lightBackground } };

    for (const auto& place : eachKindOfControl)
        cases.push_back ({ place, lightBackground });

    const auto background = [&] { return shownEditor().getPixelAt (3, 150); };
    auto preset = currentPresetName (*plugin);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.place.what);

        if (c.place.at == nextArrow)
            clickToLoad (nextArrow);
        else
            clickAtDesign (c.place.at);

        // What the click does shows first: a scheme switch fades from one colour to the other, the arrow loads the
        // next preset.
        if (c.place.at == nextArrow)
            preset = "Blurred Edges";

        ASSERT_TRUE (awaitEffect ("the scheme's background and the preset " + preset,
                                  [&] { return pixelNear (shownEditor(), 3, 150, c.background, 2) && currentPresetName (*plugin) == preset; },
                                  driver.lastEvent()));
        grabEditor (juce::String ("-") + juce::File::createLegalFileName (c.place.what));
        HostGestureCounter gestures (*plugin, HostGestureCounter::anyParameter);

        driver.pressKey (XKeys::returnKey);
        driver.pressKey (XKeys::space);

        // The keys went to the view before this click, where nothing in the editor answers one: once the plug-in has
        // handled its press, it has handled the keys. What a key would set off through the plug-in's own loop (a
        // button clicks from there) then gets a moment to show; a plug-in that does nothing with the keys passes
        // however long the machine takes.
        clickAtDesign (emptyTopBarSpot);
        pumpUntil ([] { return false; }, 300);

        EXPECT_EQ (gestures.begins.load(), 0) << "a key changed a parameter";
        EXPECT_EQ (currentPresetName (*plugin), preset) << "a key stepped the preset";
        EXPECT_EQ (background(), c.background) << "a key switched the scheme";
    }
}

TEST_F (HostedEditor, TheLongestHelpTextShowsWholeInTheTooltipBarAtTheSmallestAndDesignSizes)
{
    // Shape's help is the longest: narrowed to the bar's 720 design pixels, its end reaches the bar's right end.
    // The plug-in's size check settles 440 x 186 on 442 x 186.
    for (const auto size : { juce::Point<int> (740, 312), juce::Point<int> (442, 186) })
    {
        const auto width = size.x;
        SCOPED_TRACE (width);
        ASSERT_TRUE (requestSize (width == 740 ? 740 : 440, size.y, size));
        const auto scale = static_cast<float> (width) / 740.0f;
        const auto bar = (juce::Rectangle<float> (10.0f, 292.0f, 720.0f, 15.0f) * scale).getSmallestIntegerContainer();
        const auto barEnd = bar.withLeft (bar.getRight() - bar.getWidth() / 25);

        const auto ink = [&] (const juce::Image& image, juce::Rectangle<int> area)
        { return area.getWidth() * area.getHeight() - countPixelsNear (image, area, lightBackground, 40); };

        driver.moveTo (at ((shapeKnob.toFloat() * scale).roundToInt()));
        EXPECT_TRUE (awaitEffect ("ink at the bar's right end", [&] { return ink (shownEditor(), barEnd) > 0; }, driver.lastEvent()));
        const auto image = grabEditor ("-" + juce::String (width == 740 ? 740 : 440));
        EXPECT_GT (ink (image, bar.withWidth (bar.getWidth() / 10)), 0) << "the name at the left";
    }
}

TEST_F (HostedEditor, DragUpOnAKnobRaisesItsParameter)
{
    auto& depth = parameter ("Mod Depth");
    const auto before = depth.getValue();
    ASSERT_LT (before, 0.6f);

    drag (modDepthKnob, modDepthKnob - juce::Point<int> (0, 150));
    EXPECT_TRUE (awaitEffect ("Mod Depth up by 0.3", [&] { return depth.getValue() > before + 0.3f; }, driver.lastEvent()))
        << depth.getValue();
    grabEditor();
}

TEST_F (HostedEditor, DragOnADampingCrossoverIsOneGestureAndStopsAtTheRangesEnd)
{
    // The damping control spans (469, 73, 178, 87) of the design; the default preset puts the low crossover at
    // 300 Hz, whose handle is centred on the control's pixel 70.
    constexpr juce::Point<int> lowCrossover { 469 + 70, 73 + 43 };
    auto& lowFreq = parameter ("Low Freq");
    ASSERT_GT (lowFreq.getValue(), 0.2f);

    HostGestureCounter counter (*plugin, lowFreq.getParameterIndex());
    drag (lowCrossover, { 469 - 60, lowCrossover.y + 20 });

    EXPECT_TRUE (awaitEffect ("Low Freq at 0 and the gesture's end", [&] { return lowFreq.getValue() == 0.0f && counter.ends.load() == 1; },
                              driver.lastEvent()))
        << lowFreq.getValue() << ", " << counter.ends.load() << " gesture ends";
    EXPECT_EQ (counter.begins.load(), 1);
    EXPECT_EQ (counter.ends.load(), 1);
    EXPECT_GE (counter.changes.load(), 1);
    grabEditor();
}

TEST_F (HostedEditor, HostAutomationOfDistanceMovesTheStageDots)
{
    // The stage-delay display at the bottom, 722 x 19 at (9, 267); its upper row of dots at 0.34 of its height. With
    // Distance at its maximum (3) and the size link on, stage 0 of the left channel lies at 120.5 ms of the 460 ms
    // axis: 189.1 pixels in. At the default preset's smaller distance no dot comes near there.
    ASSERT_GE (parameter ("Distance/Spread Link").getValue(), 0.5f);
    const juce::Point<int> display { 9, 267 };
    const auto stage0 = display + juce::Point<int> (189, 6);
    const auto plain = display + juce::Point<int> (4, 2);

    const auto before = grabEditor ("-before");
    const auto background = before.getPixelAt (plain.x, plain.y);
    ASSERT_TRUE (pixelNear (before, stage0.x, stage0.y, background, 6));

    parameter ("Distance").setValueNotifyingHost (1.0f);
    EXPECT_TRUE (awaitEffect ("a stage dot at " + stage0.toString(),
                              [&] { return ! pixelNear (shownEditor(), stage0.x, stage0.y, background, 60); },
                              "the host's automation of Distance"));
    const auto after = grabEditor ("-after");
    EXPECT_FALSE (pixelNear (after, stage0.x, stage0.y, background, 60)) << "a dot at the new place";
}

} // namespace

#endif

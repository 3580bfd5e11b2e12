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

    /** Asks for a size as a user dragging the host window's edge does, and waits until the size has settled. */
    juce::Point<int> requestSize (int width, int height)
    {
        window->requestEditorSize (width, height);
        pumpFor (300);
        return editorSize();
    }

    /** Clicks at a design position of the editor at the window's current scale. */
    void clickAtDesign (juce::Point<int> design)
    {
        const auto scale = static_cast<float> (window->editor().getWidth()) / 740.0f;
        driver.click (toScreen ((design.toFloat() * scale).roundToInt()));
    }

    static constexpr juce::Point<int> schemeToggle { 688, 19 };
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
        EXPECT_EQ (requestSize (c.width, c.height), juce::Point<int> (c.settledWidth, c.settledHeight));
        EXPECT_EQ (storedEditorSize(), juce::Point<int> (c.settledWidth, c.settledHeight));
    }

    // The plug-in's view fills the larger window: its background at the far corners.
    ASSERT_TRUE (pumpUntil ([&] { return pixelNear (driver.grab (editorOnScreen()), 1105, 463, lightBackground, 2); },
                            editorEventTimeoutMs));
    const auto image = grabEditor ("-1110x468");
    EXPECT_PIXEL_NEAR (image, 4, 463, lightBackground, 2);
}

TEST_F (HostedEditor, SizeSurvivesReopeningAndAStateRestoreIntoANewInstance)
{
    ASSERT_EQ (requestSize (1110, 468), juce::Point<int> (1110, 468));

    // Closed and opened again on the same instance.
    window.reset();
    pumpFor (100);
    window = std::make_unique<HostedEditorWindow> (plugin->createEditorIfNeeded(), juce::Point<int> { 80, 60 });
    ASSERT_TRUE (pumpUntil ([this] { return editorIsOnScreen(); }, editorStartTimeoutMs));
    EXPECT_EQ (editorSize(), juce::Point<int> (1110, 468));

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    window.reset();
    pumpFor (100);

    juce::String error;
    plugin = HostedPlugin::create (48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    plugin->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    window = std::make_unique<HostedEditorWindow> (plugin->createEditorIfNeeded(), juce::Point<int> { 80, 60 });
    ASSERT_TRUE (pumpUntil ([this] { return editorIsOnScreen(); }, editorStartTimeoutMs));
    EXPECT_EQ (editorSize(), juce::Point<int> (1110, 468));
}

TEST_F (HostedEditor, ClicksOnTheTogglesSwitchSchemeAndTooltipBarAndANewInstanceKeepsThem)
{
    clickAtDesign (schemeToggle);
    ASSERT_TRUE (pumpUntil ([&] { return pixelNear (driver.grab (editorOnScreen()), 3, 150, darkBackground, 2); },
                            editorEventTimeoutMs))
        << "the background stays " << driver.pixelAt (toScreen ({ 3, 150 })).toDisplayString (true);
    grabEditor ("-dark");

    clickAtDesign (tooltipsToggle);
    ASSERT_TRUE (pumpUntil ([&] { return editorSize() == juce::Point<int> (740, 294); }, editorEventTimeoutMs))
        << "the editor is " << editorSize().toString();
    EXPECT_TRUE (pumpUntil ([&] { return storedEditorSize() == juce::Point<int> (740, 294); }, editorEventTimeoutMs));
    grabEditor ("-no-tooltips");

    // Another instance for the same user opens dark and without the tooltip bar.
    {
        juce::String error;
        auto second = HostedPlugin::create (48000.0, 512, error);
        ASSERT_NE (second, nullptr) << error;
        HostedEditorWindow secondWindow (second->createEditorIfNeeded(), juce::Point<int> { 900, 500 });
        const auto secondOrigin = [&] { return driver.screenPositionOf (secondWindow.nativeWindow()) + secondWindow.editorPositionInWindow(); };
        EXPECT_TRUE (pumpUntil ([&] { return secondWindow.nativeWindow() != nullptr
                                          && driver.pixelAt (secondOrigin() + juce::Point<int> (3, 150)) == darkBackground; },
                                editorStartTimeoutMs))
            << driver.pixelAt (secondOrigin() + juce::Point<int> (3, 150)).toDisplayString (true);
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
    plugin->setStateInformation (restored.getData(), static_cast<int> (restored.getSize()));
    pumpFor (100);
}

TEST_F (HostedEditor, ClickOnASwitchTogglesItsParameter)
{
    auto& link = parameter ("Distance/Spread Link");
    ASSERT_GE (link.getValue(), 0.5f);

    clickAtDesign (sizeLinkButton);
    EXPECT_TRUE (pumpUntil ([&] { return link.getValue() < 0.5f; }, editorEventTimeoutMs)) << link.getValue();
    grabEditor ("-off");
}

TEST_F (HostedEditor, AfterAClickOnAnyKindOfControlReturnAndSpaceChangeNothing)
{
    // The keys are the host's (its transport, its dialogs): no control keeps them after a click.
    const auto values = [this]
    {
        std::vector<float> all;

        for (auto* p : plugin->getParameters())
            all.push_back (p->getValue());

        return all;
    };

    // The scheme toggle comes first, twice: switching the scheme rebuilds parts of the widgets (their value boxes),
    // which must not bring the keys back either.
    std::vector<Place> cases { { "colour-scheme toggle", schemeToggle }, { "colour-scheme toggle, again", schemeToggle } };
    cases.insert (cases.end(), eachKindOfControl.begin(), eachKindOfControl.end());

    // What a click does may take a moment on a busy machine: wait until the parameters have stopped moving and the
    // background has stopped changing (a scheme switch fades from one colour to the other).
    const auto background = [&] { return driver.grab (editorOnScreen()).getPixelAt (3, 150); };
    const auto settled = [&]
    {
        auto last = values();
        auto lastBackground = background();
        pumpFor (300);
        return pumpUntil ([&]
        {
            auto now = values();
            const auto nowBackground = background();
            pumpFor (200);
            const auto still = now == last && nowBackground == lastBackground;
            last = std::move (now);
            lastBackground = nowBackground;
            return still;
        }, editorStartTimeoutMs);
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        clickAtDesign (c.at);
        ASSERT_TRUE (settled());

        const auto before = values();
        const auto image = grabEditor (juce::String ("-") + juce::File::createLegalFileName (c.what));
        const auto backgroundBefore = image.getPixelAt (3, 150);

        driver.pressKey (XKeys::returnKey);
        pumpFor (150);
        driver.pressKey (XKeys::space);
        pumpFor (400);

        EXPECT_EQ (values(), before) << "a key changed a parameter";
        EXPECT_EQ (background(), backgroundBefore) << "a key switched the scheme";
    }
}

TEST_F (HostedEditor, TheLongestHelpTextShowsWholeInTheTooltipBarAtTheSmallestAndDesignSizes)
{
    // Shape's help is the longest: narrowed to the bar's 720 design pixels, its end reaches the bar's right end.
    for (const auto width : { 740, 440 })
    {
        SCOPED_TRACE (width);
        const auto settled = requestSize (width, static_cast<int> (std::lround (312.0 * width / 740.0)));
        const auto scale = static_cast<float> (settled.x) / 740.0f;
        const auto bar = (juce::Rectangle<float> (10.0f, 292.0f, 720.0f, 15.0f) * scale).getSmallestIntegerContainer();
        const auto barEnd = bar.withLeft (bar.getRight() - bar.getWidth() / 25);

        const auto ink = [&] (const juce::Image& image, juce::Rectangle<int> area)
        { return area.getWidth() * area.getHeight() - countPixelsNear (image, area, lightBackground, 40); };

        driver.moveTo (toScreen ((shapeKnob.toFloat() * scale).roundToInt()));
        EXPECT_TRUE (pumpUntil ([&] { return ink (driver.grab (editorOnScreen()), barEnd) > 0; }, editorEventTimeoutMs))
            << "nothing at the bar's right end";
        const auto image = grabEditor ("-" + juce::String (width));
        EXPECT_GT (ink (image, bar.withWidth (bar.getWidth() / 10)), 0) << "the name at the left";
    }
}

TEST_F (HostedEditor, DragUpOnAKnobRaisesItsParameter)
{
    auto& depth = parameter ("Mod Depth");
    const auto before = depth.getValue();
    ASSERT_LT (before, 0.6f);

    driver.drag (toScreen (modDepthKnob), toScreen (modDepthKnob - juce::Point<int> (0, 150)));
    EXPECT_TRUE (pumpUntil ([&] { return depth.getValue() > before + 0.3f; }, editorEventTimeoutMs)) << depth.getValue();
    grabEditor();
}

/** Counts one parameter's changes and gestures as the host hears them from the plug-in. */
struct HostGestureCounter : public juce::AudioProcessorListener
{
    HostGestureCounter (juce::AudioProcessor& processorToWatch, int parameterIndex)
        : processor (processorToWatch), index (parameterIndex)
    {
        processor.addListener (this);
    }

    ~HostGestureCounter() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int i, float) override { changes += i == index ? 1 : 0; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int i) override { begins += i == index ? 1 : 0; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int i) override { ends += i == index ? 1 : 0; }

    juce::AudioProcessor& processor;
    const int index;
    std::atomic<int> begins { 0 }, ends { 0 }, changes { 0 };
};

TEST_F (HostedEditor, DragOnADampingCrossoverIsOneGestureAndStopsAtTheRangesEnd)
{
    // The damping control spans (469, 73, 178, 87) of the design; the default preset puts the low crossover at
    // 300 Hz, whose handle is centred on the control's pixel 70.
    constexpr juce::Point<int> lowCrossover { 469 + 70, 73 + 43 };
    auto& lowFreq = parameter ("Low Freq");
    ASSERT_GT (lowFreq.getValue(), 0.2f);

    HostGestureCounter counter (*plugin, lowFreq.getParameterIndex());
    driver.drag (toScreen (lowCrossover), toScreen ({ 469 - 60, lowCrossover.y + 20 }));

    EXPECT_TRUE (pumpUntil ([&] { return lowFreq.getValue() == 0.0f && counter.ends.load() == 1; }, editorEventTimeoutMs))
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
    EXPECT_TRUE (pumpUntil ([&]
    {
        const auto now = driver.grab (editorOnScreen());
        return ! pixelNear (now, stage0.x, stage0.y, background, 60);
    }, editorEventTimeoutMs));
    const auto after = grabEditor ("-after");
    EXPECT_FALSE (pixelNear (after, stage0.x, stage0.y, background, 60)) << "a dot at the new place";
}

} // namespace

#endif

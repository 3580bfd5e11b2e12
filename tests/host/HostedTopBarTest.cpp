// The top bar of the hosted editor, clicked like a user: the arrows step the preset the host sees, the name opens
// the preset browser and the logo the About panel, each as an overlay over the sections below the bar.

#if SYLVANE_XTEST

#include "host/EditorDesign.h"
#include "host/HostStateSupport.h"
#include "host/HostedEditor.h"

#include <gtest/gtest.h>

namespace
{
using namespace sylvane::test;
using namespace sylvane::test::EditorDesign;

/** The editor's area below the top bar, above the tooltip bar. */
const juce::Rectangle<int> belowTheBar { 0, 45, 740, 240 };

/** The editor at its design size 740 x 312 (its places in EditorDesign). */
class HostedEditorTopBar : public HostedEditorTest
{
protected:
    void SetUp() override
    {
        editorBackground = lightBackground;
        HostedEditorTest::SetUp();
    }
};

TEST_F (HostedEditorTopBar, ClicksOnTheArrowsStepThePresetTheHostSees)
{
    ASSERT_EQ (currentPresetName (*plugin), "Animated Atmosphere");

    clickToLoad (nextArrow);
    EXPECT_TRUE (awaitEffect ("the preset Blurred Edges", [&] { return currentPresetName (*plugin) == "Blurred Edges"; },
                              driver.lastEvent()))
        << currentPresetName (*plugin);
    grabEditor ("-next");

    clickToLoad (previousArrow);
    clickToLoad (previousArrow);
    EXPECT_TRUE (awaitEffect ("the preset Wobbly Flicker", [&] { return currentPresetName (*plugin) == "Wobbly Flicker"; },
                              driver.lastEvent()))
        << currentPresetName (*plugin);
}

TEST_F (HostedEditorTopBar, AClickOnTheNameOpensTheBrowserOverTheSectionsAndASecondClosesIt)
{
    ASSERT_EQ (currentPresetName (*plugin), "Animated Atmosphere");

    // While the browser is open it lies over the sections: a click on its second factory row loads that preset.
    const auto closed = shownEditor();
    click (presetName);
    ASSERT_TRUE (awaitEffect ("the browser over the sections", [&] { return pixelsChanged (closed, shownEditor(), belowTheBar) > 1000; },
                              driver.lastEvent()));
    clickToLoad (secondFactoryRow);
    EXPECT_TRUE (awaitEffect ("the preset Blurred Edges", [&] { return currentPresetName (*plugin) == "Blurred Edges"; },
                              driver.lastEvent()))
        << "no browser over the sections: " << currentPresetName (*plugin);
    grabEditor ("-browser");

    // Closed again, the same area reaches the switch below.
    auto& link = parameter ("Distance/Spread Link");
    const bool linkedBefore = link.getValue() >= 0.5f;
    const auto open = shownEditor();
    click (presetName);
    ASSERT_TRUE (awaitEffect ("the sections again", [&] { return pixelsChanged (open, shownEditor(), belowTheBar) > 1000; },
                              driver.lastEvent()));
    click (sizeLinkButton);
    EXPECT_TRUE (awaitEffect ("the link switched", [&] { return (link.getValue() >= 0.5f) != linkedBefore; }, driver.lastEvent()))
        << "the overlay stayed";

    click (sizeLinkButton);
    EXPECT_TRUE (awaitEffect ("the link switched back", [&] { return (link.getValue() >= 0.5f) == linkedBefore; }, driver.lastEvent()));
}

TEST_F (HostedEditorTopBar, AClickOnTheLogoShowsTheAboutPanelAndASecondHidesIt)
{
    // The panel's texts and waves replace the sections below the bar (the tooltip bar, which names what lies under
    // the pointer, is left out).
    const auto before = shownEditor();
    const auto changedBelowTheBar = [&] { return pixelsChanged (before, shownEditor(), belowTheBar); };

    click (logo);
    EXPECT_TRUE (awaitEffect ("the About panel", [&] { return changedBelowTheBar() > 1000; }, driver.lastEvent())) << changedBelowTheBar();
    grabEditor ("-about");

    click (logo);
    EXPECT_TRUE (awaitEffect ("the sections as before", [&] { return changedBelowTheBar() == 0; }, driver.lastEvent())) << changedBelowTheBar();
}

TEST_F (HostedEditorTopBar, TheSavePromptAtTheSmallestAndLargestSizesTakesATypedName)
{
    struct Case
    {
        int width, height;
        const char* name;
    };

    for (const auto c : { Case { 440, 186, "hall" }, Case { 1800, 759, "room" } })
    {
        SCOPED_TRACE (c.width);
        // The plug-in's size check settles the request on its aspect ratio, within a pixel or two.
        window->requestEditorSize (c.width, c.height);
        ASSERT_TRUE (awaitEffect ("the editor " + juce::String (c.height) + " high",
                                  [&] { return window->editor().getHeight() == c.height; }, "asking for the size"));
        const auto width = window->editor().getWidth();
        ASSERT_NEAR (width, c.width, 2);

        const auto scale = static_cast<float> (width) / 740.0f;
        const auto scaled = [&] (juce::Point<int> design) { return (design.toFloat() * scale).roundToInt(); };

        // Each click shows something over the middle of the editor: the browser, then the prompt over it.
        const auto middle = juce::Rectangle<int> (width / 4, window->editor().getHeight() / 4, width / 2, window->editor().getHeight() / 2);
        const auto clickAndAwaitChange = [&] (juce::Point<int> design, const char* shown)
        {
            const auto before = shownEditor();
            click (scaled (design));
            return awaitEffect (shown, [&] { return pixelsChanged (before, shownEditor(), middle) > 50; }, driver.lastEvent());
        };

        ASSERT_TRUE (clickAndAwaitChange (presetName, "the browser"));
        ASSERT_TRUE (clickAndAwaitChange (saveButton, "the prompt"));

        // The name field takes the keys, its text selected: typing replaces it, Return saves.
        ASSERT_TRUE (awaitEffect ("the keyboard focus in the plug-in's view", [&] { return driver.focusIsOnAPeerInside (window->nativeWindow()); },
                                  driver.lastEvent()));
        grabEditor ("-prompt-" + juce::String (c.width));

        for (const auto* letter = c.name; *letter != 0; ++letter)
            driver.pressKey (static_cast<unsigned long> (*letter));

        driver.pressKey (XKeys::returnKey);
        EXPECT_TRUE (awaitEffect ("the preset saved as " + juce::String (c.name), [&] { return currentPresetName (*plugin) == c.name; },
                                  driver.lastEvent()))
            << currentPresetName (*plugin);
        grabEditor ("-saved-" + juce::String (c.width));

        const auto browser = shownEditor();
        click (scaled (presetName));
        ASSERT_TRUE (awaitEffect ("the browser closed", [&] { return pixelsChanged (browser, shownEditor(), middle) > 50; },
                                  driver.lastEvent()));
    }
}

} // namespace

#endif

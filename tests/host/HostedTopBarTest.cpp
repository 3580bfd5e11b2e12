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

/** How many pixels of the area, probed every 3 pixels, differ between two pictures of the editor. */
int pixelsChanged (const juce::Image& before, const juce::Image& now, juce::Rectangle<int> area)
{
    area = area.getIntersection (before.getBounds()).getIntersection (now.getBounds());
    int changed = 0;

    for (int y = area.getY(); y < area.getBottom(); y += 3)
        for (int x = area.getX(); x < area.getRight(); x += 3)
            changed += now.getPixelAt (x, y) != before.getPixelAt (x, y) ? 1 : 0;

    return changed;
}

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

    driver.click (toScreen (nextArrow));
    EXPECT_TRUE (pumpUntil ([&] { return currentPresetName (*plugin) == "Blurred Edges"; }, editorEventTimeoutMs))
        << currentPresetName (*plugin);
    grabEditor ("-next");

    driver.click (toScreen (previousArrow));
    driver.click (toScreen (previousArrow));
    EXPECT_TRUE (pumpUntil ([&] { return currentPresetName (*plugin) == "Wobbly Flicker"; }, editorEventTimeoutMs))
        << currentPresetName (*plugin);
}

TEST_F (HostedEditorTopBar, AClickOnTheNameOpensTheBrowserOverTheSectionsAndASecondClosesIt)
{
    ASSERT_EQ (currentPresetName (*plugin), "Animated Atmosphere");

    // While the browser is open it lies over the sections: a click on its second factory row loads that preset.
    driver.click (toScreen (presetName));
    pumpFor (200);
    driver.click (toScreen (secondFactoryRow));
    EXPECT_TRUE (pumpUntil ([&] { return currentPresetName (*plugin) == "Blurred Edges"; }, editorEventTimeoutMs))
        << "no browser over the sections: " << currentPresetName (*plugin);
    grabEditor ("-browser");

    // Closed again, the same area reaches the switch below.
    auto& link = parameter ("Distance/Spread Link");
    const bool linkedBefore = link.getValue() >= 0.5f;
    driver.click (toScreen (presetName));
    pumpFor (200);
    driver.click (toScreen (sizeLinkButton));
    EXPECT_TRUE (pumpUntil ([&] { return (link.getValue() >= 0.5f) != linkedBefore; }, editorEventTimeoutMs))
        << "the overlay stayed";

    driver.click (toScreen (sizeLinkButton));
    EXPECT_TRUE (pumpUntil ([&] { return (link.getValue() >= 0.5f) == linkedBefore; }, editorEventTimeoutMs));
}

TEST_F (HostedEditorTopBar, AClickOnTheLogoShowsTheAboutPanelAndASecondHidesIt)
{
    // The pointer rests on the logo first, so the tooltip bar shows its tooltip before and after.
    driver.moveTo (toScreen (logo));
    pumpFor (300);
    const auto before = driver.grab (editorOnScreen());
    const auto changedBelowTheBar = [&] { return pixelsChanged (before, driver.grab (editorOnScreen()), { 0, 45, 740, 240 }); };

    // The panel's texts and waves replace the sections below the bar.
    driver.click (toScreen (logo));
    EXPECT_TRUE (pumpUntil ([&] { return changedBelowTheBar() > 1000; }, editorEventTimeoutMs)) << changedBelowTheBar();
    grabEditor ("-about");

    driver.click (toScreen (logo));
    EXPECT_TRUE (pumpUntil ([&] { return changedBelowTheBar() == 0; }, editorEventTimeoutMs)) << changedBelowTheBar();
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
        pumpFor (300);
        const auto width = window->editor().getWidth();
        ASSERT_NEAR (width, c.width, 2);
        ASSERT_EQ (window->editor().getHeight(), c.height);

        const auto scale = static_cast<float> (width) / 740.0f;
        const auto at = [&] (juce::Point<int> design) { return toScreen ((design.toFloat() * scale).roundToInt()); };

        // Each click shows something over the middle of the editor: the browser, then the prompt over it.
        const auto middle = juce::Rectangle<int> (width / 4, window->editor().getHeight() / 4, width / 2, window->editor().getHeight() / 2);
        const auto clickAndAwaitChange = [&] (juce::Point<int> design)
        {
            const auto before = driver.grab (editorOnScreen());
            driver.click (at (design));
            return pumpUntil ([&] { return pixelsChanged (before, driver.grab (editorOnScreen()), middle) > 50; }, editorEventTimeoutMs);
        };

        ASSERT_TRUE (clickAndAwaitChange (presetName)) << "no browser";
        ASSERT_TRUE (clickAndAwaitChange (saveButton)) << "no prompt";
        pumpFor (200);
        grabEditor ("-prompt-" + juce::String (c.width));

        // The name field has the keys, its text selected: typing replaces it, Return saves.
        for (const auto* letter = c.name; *letter != 0; ++letter)
            driver.pressKey (static_cast<unsigned long> (*letter));

        grabEditor ("-typed-" + juce::String (c.width));
        driver.pressKey (XKeys::returnKey);
        EXPECT_TRUE (pumpUntil ([&] { return currentPresetName (*plugin) == c.name; }, editorEventTimeoutMs))
            << currentPresetName (*plugin);

        driver.click (at (presetName));
        pumpFor (300);
    }
}

} // namespace

#endif

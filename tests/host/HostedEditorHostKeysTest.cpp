// The keyboard belongs to the host: after a click anywhere in the plug-in's view, embedded in a host's window as
// Ardour embeds it, the X input focus stays where the host had it and the host receives the keys (its transport's
// space bar). Only the Save prompt's field takes the keys while it is shown, and gives them back when it closes.

#if SYLVANE_XTEST

#include "host/DirectViewHostTest.h"
#include "support/HostKeyWindow.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using namespace sylvane::test;
using namespace sylvane::test::EditorDesign;

/** The view at its design size 740 x 312, at the top left of a host window that keeps its keyboard focus on a
    window of its own beside the view.
*/
class HostedEditorHostKeys : public DirectViewHostTest
{
protected:
    void SetUp() override
    {
        DirectViewHostTest::SetUp();

        if (HasFatalFailure())
            return;

        keys = std::make_unique<HostKeyWindow> (host.nativeWindow());
        ASSERT_TRUE (keys->isReady());
    }

    void TearDown() override
    {
        keys.reset();
        DirectViewHostTest::TearDown();
    }

    /** The host has the focus on its window, as after a user activated it, with the pointer where the click goes. */
    void hostHasTheFocusWithThePointerAt (juce::Point<int> inView)
    {
        driver.moveTo (host.at (inView));
        keys->takeFocus();
        [[maybe_unused]] const auto dropped = keys->takeKeysReceived();
    }

    /** Presses Return and space and reports the keys the host's window received. The X server has delivered them
        by the time the driver's call returns: the host's connection reads whatever came to it before its own next
        answer from the server. */
    std::vector<unsigned long> keysTheHostReceivesOfReturnAndSpace()
    {
        driver.pressKey (XKeys::returnKey);
        driver.pressKey (XKeys::space);
        return keys->takeKeysReceived();
    }

    /** Clicks where the host has the focus, as a user does, and waits until the plug-in has handled the click. */
    void clickWithTheHostFocused (juce::Point<int> inView)
    {
        hostHasTheFocusWithThePointerAt (inView);
        click (inView);
    }

    /** The same for a click that shows something over the middle of the view (the browser, the prompt): waits for it
        too. */
    void clickWithTheHostFocusedAndAwait (juce::Point<int> inView, const char* shown)
    {
        const auto middle = juce::Rectangle<int> (185, 78, 370, 156);
        const auto before = shownWindow();
        clickWithTheHostFocused (inView);
        EXPECT_TRUE (awaitEffect (shown, [&] { return pixelsChanged (before, shownWindow(), middle) > 50; }, driver.lastEvent()));
    }

    /** Opens the browser and, over it, the Save prompt, whose name field then takes the keys. */
    void openTheSavePrompt()
    {
        clickWithTheHostFocusedAndAwait (presetName, "the browser");
        clickWithTheHostFocusedAndAwait (saveButton, "the prompt");
        ASSERT_TRUE (awaitEffect ("the keys on the plug-in's view", [&] { return driver.focusIsOnAPeerInside (host.nativeWindow()); },
                                  driver.lastEvent()));
    }

    /** Types the letters into whatever has the keys. */
    void type (const char* letters)
    {
        for (const auto* letter = letters; *letter != 0; ++letter)
            driver.pressKey (static_cast<unsigned long> (*letter));
    }

    /** The host holds the focus and gets Return and space. */
    void expectTheHostHasTheKeys()
    {
        EXPECT_TRUE (keys->hasFocus()) << "the focus is on " << keys->describeFocus();
        EXPECT_EQ (keysTheHostReceivesOfReturnAndSpace(), returnAndSpace);
    }

    /** A user preset saved under the name, in the user's folders (HOME is the tests' own). */
    static bool userPresetExists (const juce::String& name)
    {
        return ! juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                     .findChildFiles (juce::File::findFiles, true, name + ".*")
                     .isEmpty();
    }

    const std::vector<unsigned long> returnAndSpace { XKeys::returnKey, XKeys::space };

    // The editor's background, left of the sections; the other places are the shared ones of EditorDesign.
    static constexpr juce::Point<int> background { 3, 150 };

    std::unique_ptr<HostKeyWindow> keys;
};

TEST_F (HostedEditorHostKeys, AfterAClickOnAnyControlOrTheBackgroundTheHostKeepsTheFocusAndGetsReturnAndSpace)
{
    std::vector<Place> cases { { "background", background } };
    cases.insert (cases.end(), eachKindOfControl.begin(), eachKindOfControl.end());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        clickWithTheHostFocused (c.at);
        expectTheHostHasTheKeys();
    }
}

TEST_F (HostedEditorHostKeys, TheSavePromptsFieldTakesTheTypingAndTheHostGetsTheKeysBackWhenItCloses)
{
    openTheSavePrompt();

    // The name field has the keys, its text selected: typing replaces it, Return saves and closes the prompt.
    ASSERT_FALSE (userPresetExists ("fog"));
    type ("fog");
    EXPECT_TRUE (keys->takeKeysReceived().empty()) << "the typing reached the host";
    driver.pressKey (XKeys::returnKey);
    EXPECT_TRUE (awaitEffect ("a preset saved as fog", [] { return userPresetExists ("fog"); }, driver.lastEvent()));
    ASSERT_TRUE (awaitEffect ("the keys back on the host's window", [&] { return keys->hasFocus(); }, driver.lastEvent()))
        << "the focus is on " << keys->describeFocus();
    expectTheHostHasTheKeys();

    // Closing the browser leaves the keys with the host too.
    click (presetName);
    expectTheHostHasTheKeys();
}

TEST_F (HostedEditorHostKeys, ThePresetListTakesTheArrowsOnceClickedAndClosingTheBrowserGivesTheKeysBack)
{
    clickWithTheHostFocusedAndAwait (presetName, "the browser");
    clickWithTheHostFocused (secondFactoryRow);
    ASSERT_TRUE (awaitEffect ("the keys on the plug-in's view", [&] { return driver.focusIsOnAPeerInside (host.nativeWindow()); },
                              driver.lastEvent()));

    driver.pressKey (XKeys::down);
    EXPECT_TRUE (keys->takeKeysReceived().empty()) << "the list's arrow reached the host";

    click (presetName);
    ASSERT_TRUE (awaitEffect ("the keys back on the host's window", [&] { return keys->hasFocus(); }, driver.lastEvent()))
        << "the focus is on " << keys->describeFocus();
    expectTheHostHasTheKeys();
}

TEST_F (HostedEditorHostKeys, EscapeInTheSavePromptSavesNothingAndGivesTheKeysBack)
{
    openTheSavePrompt();
    type ("mist");
    driver.pressKey (XKeys::escape);
    ASSERT_TRUE (awaitEffect ("the keys back on the host's window", [&] { return keys->hasFocus(); }, driver.lastEvent()))
        << "the focus is on " << keys->describeFocus();

    EXPECT_FALSE (userPresetExists ("mist"));
    EXPECT_TRUE (keys->takeKeysReceived().empty()) << "the typing reached the host";
    expectTheHostHasTheKeys();
}

} // namespace

#endif

// The keyboard belongs to the host: after a click anywhere in the plug-in's view, embedded in a host's window as
// Ardour embeds it, the X input focus stays where the host had it and the host receives the keys (its transport's
// space bar). Only the Save prompt's field takes the keys while it is shown, and gives them back when it closes.

#if SYLVANE_XTEST

#include "host/DirectViewHostTest.h"
#include "support/HostKeyWindow.h"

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

    [[nodiscard]] juce::Point<int> toScreen (juce::Point<int> inView) const
    {
        return driver.screenPositionOf (host.nativeWindow()) + inView;
    }

    /** The host has the focus on its window, as after a user activated it, with the pointer already where the click
        goes (the window manager moves the focus when the pointer enters a window; that is not the plug-in's doing).
    */
    void hostHasTheFocusWithThePointerAt (juce::Point<int> inView)
    {
        driver.moveTo (toScreen (inView));
        pumpFor (150);
        keys->takeFocus();
        pumpFor (50);
        [[maybe_unused]] const auto dropped = keys->takeKeysReceived();
    }

    /** Clicks as a user does and lets the plug-in handle the click and whatever it opens. */
    void clickAt (juce::Point<int> inView)
    {
        driver.click (toScreen (inView));
        pumpFor (400);
    }

    /** Presses Return and space and reports the keys the host's window received. */
    std::vector<unsigned long> keysTheHostReceivesOfReturnAndSpace()
    {
        driver.pressKey (XKeys::returnKey);
        driver.pressKey (XKeys::space);
        pumpFor (100);
        return keys->takeKeysReceived();
    }

    /** Clicks where the host has the focus, as a user does, and lets the plug-in handle it. */
    void clickWithTheHostFocused (juce::Point<int> inView)
    {
        hostHasTheFocusWithThePointerAt (inView);
        clickAt (inView);
    }

    /** Opens the browser and, over it, the Save prompt. */
    void openTheSavePrompt()
    {
        clickWithTheHostFocused (presetName);
        clickWithTheHostFocused (saveButton);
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
    EXPECT_TRUE (pumpUntil ([] { return userPresetExists ("fog"); }, eventTimeoutMs)) << "nothing saved under the typed name";
    pumpFor (300);
    expectTheHostHasTheKeys();

    // Closing the browser leaves the keys with the host too.
    clickAt (presetName);
    expectTheHostHasTheKeys();
}

TEST_F (HostedEditorHostKeys, ThePresetListTakesTheArrowsOnceClickedAndClosingTheBrowserGivesTheKeysBack)
{
    clickWithTheHostFocused (presetName);
    clickWithTheHostFocused (secondFactoryRow);

    driver.pressKey (XKeys::down);
    pumpFor (100);
    EXPECT_TRUE (keys->takeKeysReceived().empty()) << "the list's arrow reached the host";

    clickAt (presetName);
    expectTheHostHasTheKeys();
}

TEST_F (HostedEditorHostKeys, EscapeInTheSavePromptSavesNothingAndGivesTheKeysBack)
{
    openTheSavePrompt();
    type ("mist");
    driver.pressKey (XKeys::escape);
    pumpFor (300);

    EXPECT_FALSE (userPresetExists ("mist"));
    EXPECT_TRUE (keys->takeKeysReceived().empty()) << "the typing reached the host";
    expectTheHostHasTheKeys();
}

} // namespace

#endif

// The keyboard belongs to the host: after a click anywhere in the plug-in's view, embedded in a host's window as
// Ardour embeds it, the X input focus stays where the host had it and the host receives the keys (its transport's
// space bar). Only the Save prompt's field takes the keys while it is shown, and gives them back when it closes.

#if SYLVANE_XTEST

#include "host/DirectViewHost.h"
#include "support/HostKeyWindow.h"
#include "support/XTestDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using namespace sylvane::test;

const juce::Colour lightBackground (0xffb5b6ba);

constexpr int startTimeoutMs = 5000;
constexpr int eventTimeoutMs = 2000;

/** The view at its design size 740 x 312, at the top left of a host window that keeps its keyboard focus on a
    window of its own beside the view.
*/
class HostedEditorHostKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (driver.isReady()) << driver.problem();
        ASSERT_TRUE (pumpUntil ([this] { return driver.hasWindowManager(); }, startTimeoutMs));
        ASSERT_TRUE (host.hasView());
        ASSERT_TRUE (host.open ({ 40, 40 }));
        ASSERT_TRUE (pumpUntil ([this] { return host.viewSize() == juce::Point<int> (740, 312)
                                               && driver.pixelAt (toScreen ({ 2, 2 })) == lightBackground; },
                                startTimeoutMs))
            << "the view never showed: " << host.viewSize().toString();

        keys = std::make_unique<HostKeyWindow> (host.nativeWindow());
        ASSERT_TRUE (keys->isReady());
    }

    void TearDown() override
    {
        keys.reset();
        host.close();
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

    /** A user preset saved under the name, in the user's folders (HOME is the tests' own). */
    static bool userPresetExists (const juce::String& name)
    {
        return ! juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                     .findChildFiles (juce::File::findFiles, true, name + ".*")
                     .isEmpty();
    }

    const std::vector<unsigned long> returnAndSpace { XKeys::returnKey, XKeys::space };

    // In the "Diffusion" section, between the Distance and Spread boxes; the Mod Depth knob's disc in "Mod"; the
    // Predelay box in "Loop"; the low crossover's handle in the damping control at 300 Hz.
    static constexpr juce::Point<int> sizeLinkButton { 164, 197 };
    static constexpr juce::Point<int> modDepthKnob { 423, 190 };
    static constexpr juce::Point<int> predelayBox { 316, 197 };
    static constexpr juce::Point<int> dampingCrossover { 469 + 70, 73 + 43 };

    // The top bar: the preset's name, the arrow to the next preset, the logo.
    static constexpr juce::Point<int> presetName { 372, 19 };
    static constexpr juce::Point<int> nextArrow { 567, 19 };
    static constexpr juce::Point<int> logo { 40, 19 };

    // The editor's background, left of the sections.
    static constexpr juce::Point<int> background { 3, 150 };

    // With the browser open: the "Save" button at the top of its button column; the second row of the factory list.
    static constexpr juce::Point<int> saveButton { 652, 68 };
    static constexpr juce::Point<int> secondFactoryRow { 220, 85 };

    XTestDriver driver;
    DirectViewHost host;
    std::unique_ptr<HostKeyWindow> keys;
};

TEST_F (HostedEditorHostKeys, AfterAClickOnAnyControlOrTheBackgroundTheHostKeepsTheFocusAndGetsReturnAndSpace)
{
    struct Case
    {
        const char* what;
        juce::Point<int> at;
    };

    // Twice where a click opens something the second click closes.
    const Case cases[] {
        { "background", background },
        { "switch", sizeLinkButton }, { "switch, again", sizeLinkButton },
        { "knob", modDepthKnob },
        { "box slider", predelayBox },
        { "damping crossover", dampingCrossover },
        { "next-preset arrow", nextArrow },
        { "logo (About panel)", logo }, { "logo, again", logo },
        { "preset name (browser)", presetName }, { "preset name, again", presetName },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        hostHasTheFocusWithThePointerAt (c.at);
        clickAt (c.at);

        EXPECT_TRUE (keys->hasFocus()) << "the focus is on " << keys->describeFocus();
        EXPECT_EQ (keysTheHostReceivesOfReturnAndSpace(), returnAndSpace);
    }
}

TEST_F (HostedEditorHostKeys, TheSavePromptsFieldTakesTheTypingAndTheHostGetsTheKeysBackWhenItCloses)
{
    hostHasTheFocusWithThePointerAt (presetName);
    clickAt (presetName);
    hostHasTheFocusWithThePointerAt (saveButton);
    clickAt (saveButton);

    // The name field has the keys, its text selected: typing replaces it, Return saves and closes the prompt.
    ASSERT_FALSE (userPresetExists ("fog"));

    for (const auto letter : { 'f', 'o', 'g' })
        driver.pressKey (static_cast<unsigned long> (letter));

    EXPECT_TRUE (keys->takeKeysReceived().empty()) << "the typing reached the host";
    driver.pressKey (XKeys::returnKey);
    EXPECT_TRUE (pumpUntil ([] { return userPresetExists ("fog"); }, eventTimeoutMs)) << "nothing saved under the typed name";
    pumpFor (300);

    EXPECT_TRUE (keys->hasFocus()) << "the focus is on " << keys->describeFocus();
    EXPECT_EQ (keysTheHostReceivesOfReturnAndSpace(), returnAndSpace);

    // Closing the browser leaves the keys with the host too.
    clickAt (presetName);
    EXPECT_TRUE (keys->hasFocus()) << "the focus is on " << keys->describeFocus();
    EXPECT_EQ (keysTheHostReceivesOfReturnAndSpace(), returnAndSpace);
}

TEST_F (HostedEditorHostKeys, ThePresetListTakesTheArrowsOnceClickedAndClosingTheBrowserGivesTheKeysBack)
{
    hostHasTheFocusWithThePointerAt (presetName);
    clickAt (presetName);
    hostHasTheFocusWithThePointerAt (secondFactoryRow);
    clickAt (secondFactoryRow);

    driver.pressKey (XKeys::down);
    pumpFor (100);
    EXPECT_TRUE (keys->takeKeysReceived().empty()) << "the list's arrow reached the host";

    clickAt (presetName);
    EXPECT_TRUE (keys->hasFocus()) << "the focus is on " << keys->describeFocus();
    EXPECT_EQ (keysTheHostReceivesOfReturnAndSpace(), returnAndSpace);
}

TEST_F (HostedEditorHostKeys, EscapeInTheSavePromptSavesNothingAndGivesTheKeysBack)
{
    hostHasTheFocusWithThePointerAt (presetName);
    clickAt (presetName);
    hostHasTheFocusWithThePointerAt (saveButton);
    clickAt (saveButton);

    for (const auto letter : { 'm', 'i', 's', 't' })
        driver.pressKey (static_cast<unsigned long> (letter));

    driver.pressKey (XKeys::escape);
    pumpFor (300);
    EXPECT_FALSE (userPresetExists ("mist"));
    EXPECT_TRUE (keys->takeKeysReceived().empty()) << "the typing reached the host";
    EXPECT_TRUE (keys->hasFocus()) << "the focus is on " << keys->describeFocus();
    EXPECT_EQ (keysTheHostReceivesOfReturnAndSpace(), returnAndSpace);
}

} // namespace

#endif

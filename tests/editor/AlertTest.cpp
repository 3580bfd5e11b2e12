// The kit's alert panel: the button coding, the panel's buttons in order, which button each way of dismissing it
// answers with (Return, Escape, closing, letters, results it does not know), and the callback after the call.

#include "editor/EditorTest.h"

#include "framework/ui/Alert.h"
#include "framework/ui/VerbLookAndFeel.h"
#include "support/AlertDriver.h"

#include <algorithm>
#include <optional>

namespace
{
using sylvane::test::AlertDriver;
using sylvane::test::countPixelsNear;
using sylvane::test::EditorTest;
using tovik::Alert;

// The code is twice the value plus the flag: 3 clear gives 6, and -5 set gives -10 + 1 = -9. The
// range ends, 2^30 - 1 set and -2^30 clear, land exactly on int's maximum and minimum.
TEST (AlertCoding, ValuesAndFlagsComeBackThroughTheCode)
{
    const struct
    {
        int32_t value;
        bool flag;
        int code;
    } cases[] {
        { 1, false, 2 },
        { 3, false, 6 },
        { 2, true, 5 },
        { 0, false, 0 },
        { -1, true, -1 },
        { -1, false, -2 },
        { -5, true, -9 },
        { (1 << 30) - 1, true, 0x7fffffff },
        { -(1 << 30), false, std::numeric_limits<int>::min() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.value) + (c.flag ? " set" : " clear"));
        // Each case goes both ways: it encodes to the expected code, and decoding that code gives
        // back the same value and flag.
        EXPECT_EQ (Alert::encode ({ "x", c.value, c.flag }), c.code);
        const auto choice = Alert::decode (c.code);
        EXPECT_EQ (choice.value, c.value);
        EXPECT_EQ (choice.flag, c.flag);
    }

    // Both bounds are inclusive. The 64-bit argument lets the tests name a value one past each
    // bound.
    EXPECT_TRUE (Alert::isValueInRange (-(int64_t { 1 } << 30)));
    EXPECT_TRUE (Alert::isValueInRange ((int64_t { 1 } << 30) - 1));
    EXPECT_FALSE (Alert::isValueInRange (int64_t { 1 } << 30));
    EXPECT_FALSE (Alert::isValueInRange (-(int64_t { 1 } << 30) - 1));
}

TEST (AlertCoding, EveryResultButThoseOfTheLaterButtonsMeansTheFirst)
{
    const struct
    {
        // Result firstButtonResult + i picks button i only while i is below the button count.
        // Anything else picks button 0, so firstButtonResult + 2 with two buttons gives 0.
        int result, buttons, index;
    } cases[] {
        { Alert::firstButtonResult, 2, 0 },
        { Alert::firstButtonResult + 1, 2, 1 },
        { Alert::firstButtonResult + 2, 3, 2 },
        { Alert::firstButtonResult + 2, 2, 0 }, // no third button
        { 0, 2, 0 },                            // Escape, closing, a panel taken away
        { 1, 2, 0 },
        { -1, 3, 0 },
        { Alert::firstButtonResult - 1, 2, 0 },
        { std::numeric_limits<int>::max(), 2, 0 },
        { std::numeric_limits<int>::min(), 2, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Alert::buttonIndexForResult (c.result, c.buttons), c.index) << c.result << " of " << c.buttons;
}

//==============================================================================
/** A window on the display with the kit's look, in which the panels open. */
class AlertTest : public EditorTest
{
protected:
    AlertTest()
    {
        // The pixel checks below compare against this light scheme's colours.
        lookAndFeel.colourScheme = tovik::ColourScheme::light();
        lookAndFeel.applyColourScheme();
        window.setLookAndFeel (&lookAndFeel);
        window.setSize (500, 300);
        AlertDriver::showOutOfReach (window);
    }

    // The window lets go of the look and feel here, while both members still exist.
    ~AlertTest() override { window.setLookAndFeel (nullptr); }

    // Any panel a test left open is ended with result 0, which picks the first button. Pumping
    // lets its callback run before the base teardown.
    void TearDown() override
    {
        for (auto* open : AlertDriver::openPanels())
            open->exitModalState (0);

        AlertDriver::pump();
        EditorTest::TearDown();
    }

    /** Asks the delete question; the answer lands in `answer`. */
    void askDelete()
    {
        // Cancel, with value 1, is the first button, the one every dismissal other than Delete
        // falls back to. The counter lets tests check that the callback ran exactly once.
        Alert::showAlert (window, "Delete preset 'Mist'?", {}, { { "Cancel", 1, false }, { "Delete", 3, false } },
                          [this] (Alert::Choice choice)
                          {
                              ++answers;
                              answer = choice;
                          });
    }

    tovik::VerbLookAndFeel lookAndFeel;
    juce::Component window;
    std::optional<Alert::Choice> answer;
    int answers = 0;
};

TEST_F (AlertTest, OpensAfterTheCallWithItsButtonsInOrderAndAnswersAfterIt)
{
    askDelete();
    // The panel does not exist yet when showAlert returns.
    EXPECT_TRUE (AlertDriver::openPanels().isEmpty()) << "the panel opens from the message loop";

    auto* panel = AlertDriver::panel();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getParentComponent(), &window);
    EXPECT_EQ (panel->getName(), "Delete preset 'Mist'?");
    EXPECT_EQ (AlertDriver::buttonTexts (*panel), juce::StringArray ("Cancel", "Delete"));
    EXPECT_TRUE (window.getLocalBounds().contains (panel->getBounds()));
    EXPECT_EQ (&panel->getLookAndFeel(), &lookAndFeel);

    // The kit's surface, framed in the buttons' outline colour.
    const auto image = snapshot (window);
    const auto area = panel->getBounds();
    // A point 12 px inside the panel's corner must match the surface within 2. The left edge at
    // mid-height gets a looser 40 against the outline colour.
    EXPECT_PIXEL_NEAR (image, area.getX() + 12, area.getY() + 12, lookAndFeel.colourScheme.surface, 2);
    EXPECT_PIXEL_NEAR (image, area.getX(), area.getCentreY(), lookAndFeel.colourScheme.controlOutline, 40);

    // Index 1 is Delete, the second button in the order asked for.
    AlertDriver::buttons (*panel)[1]->triggerClick();
    // The callback must not run during the click itself; awaitAnswer then waits for it.
    EXPECT_EQ (answers, 0) << "never inside the click";
    AlertDriver::awaitAnswer (*panel);

    ASSERT_EQ (answers, 1);
    // 3 is the value given to Delete in askDelete.
    EXPECT_EQ (answer->value, 3);
    EXPECT_FALSE (answer->flag);
    EXPECT_TRUE (AlertDriver::openPanels().isEmpty());
}

TEST_F (AlertTest, EveryWayOfDismissingButDeleteAnswersCancel)
{
    // Every case asks afresh with the count reset, and expects exactly one answer and no panel
    // left open.
    const struct
    {
        const char* name;
        std::function<void (juce::AlertWindow&)> dismiss;
        int expectedValue;
    } cases[] {
        { "Cancel button", [] (juce::AlertWindow& p) { AlertDriver::press (p, "Cancel"); }, 1 },
        { "Delete button", [] (juce::AlertWindow& p) { AlertDriver::press (p, "Delete"); }, 3 },
        { "Return", [] (juce::AlertWindow& p) { EXPECT_TRUE (AlertDriver::key (p, juce::KeyPress (juce::KeyPress::returnKey))); }, 1 },
        { "Escape", [] (juce::AlertWindow& p) { EXPECT_TRUE (AlertDriver::key (p, juce::KeyPress (juce::KeyPress::escapeKey))); }, 1 },
        { "closing the panel", [] (juce::AlertWindow& p) { AlertDriver::close (p); }, 1 },
        { "an unknown result", [] (juce::AlertWindow& p) { p.exitModalState (77); AlertDriver::awaitAnswer (p); }, 1 },
        { "the panel's host going away", [] (juce::AlertWindow& p) { p.getParentComponent()->removeChildComponent (&p); AlertDriver::awaitAnswer (p); }, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        answers = 0;
        askDelete();
        auto* panel = AlertDriver::panel();
        ASSERT_NE (panel, nullptr);
        c.dismiss (*panel);
        EXPECT_EQ (answers, 1);
        EXPECT_EQ (answer->value, c.expectedValue);
        EXPECT_TRUE (AlertDriver::openPanels().isEmpty());
    }
}

TEST_F (AlertTest, JucesOwnTwoButtonPanelWouldDeleteOnEscapeOrALetter)
{
    // Why the panel is built here: JUCE's stock panel gives its second button Escape and the button's first letter.
    std::unique_ptr<juce::AlertWindow> stock (lookAndFeel.createAlertWindow ("Delete preset 'Mist'?", {}, "Cancel", "Delete",
                                                                            {}, juce::MessageBoxIconType::NoIcon, 2, nullptr));
    const auto stockButtons = AlertDriver::buttons (*stock);
    ASSERT_EQ (stockButtons.size(), 2u);
    const auto deleteButton = std::find_if (stockButtons.begin(), stockButtons.end(),
                                            [] (auto* b) { return b->getButtonText() == "Delete"; });
    ASSERT_NE (deleteButton, stockButtons.end());
    EXPECT_TRUE ((*deleteButton)->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE ((*deleteButton)->isRegisteredForShortcut (juce::KeyPress ('d')));
    stock.reset();

    askDelete();
    auto* panel = AlertDriver::panel();
    ASSERT_NE (panel, nullptr);

    // The kit's panel binds none of Escape, 'd' or 'c' to any button.
    for (auto* button : AlertDriver::buttons (*panel))
        for (auto key : { juce::KeyPress (juce::KeyPress::escapeKey), juce::KeyPress ('d'), juce::KeyPress ('c') })
            EXPECT_FALSE (button->isRegisteredForShortcut (key)) << button->getButtonText();
}

TEST_F (AlertTest, LettersPressNoButton)
{
    askDelete();
    auto* panel = AlertDriver::panel();
    ASSERT_NE (panel, nullptr);

    // A false return means the panel did not consume the key. Upper-case and unrelated letters are
    // refused too.
    for (auto letter : { 'd', 'D', 'c', 'x' })
        EXPECT_FALSE (AlertDriver::key (*panel, juce::KeyPress (letter))) << letter;

    EXPECT_EQ (answers, 0);
    // After all the letters, the panel is still open and no answer has been given.
    EXPECT_EQ (AlertDriver::openPanels().size(), 1);
}

TEST_F (AlertTest, ASingleButtonWithoutCallbackShowsAndCallsNothing)
{
    // The callback is null: Return must still close the panel, and there is nothing to call.
    Alert::showAlert (window, "Error", "Failed to delete preset 'Mist'", { { "OK", 2, false } }, nullptr);
    auto* panel = AlertDriver::panel();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (AlertDriver::buttonTexts (*panel), juce::StringArray ("OK"));
    EXPECT_TRUE (panel->getDescription().contains ("Failed to delete preset 'Mist'"));
    AlertDriver::key (*panel, juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (AlertDriver::openPanels().isEmpty());
}

TEST_F (AlertTest, NegativeValuesAndFlagsComeBack)
{
    // Other's value -1 with its flag set travels as code -2 + 1 = -1, and decodes back to both.
    Alert::showAlert (window, "Question", {}, { { "Keep", 7, false }, { "Other", -1, true } },
                      [this] (Alert::Choice choice) { answer = choice; });
    auto* panel = AlertDriver::panel();
    ASSERT_NE (panel, nullptr);
    AlertDriver::press (*panel, "Other");
    ASSERT_TRUE (answer.has_value());
    EXPECT_EQ (answer->value, -1);
    EXPECT_TRUE (answer->flag);
}

TEST_F (AlertTest, AContextNotOnScreenOrGoneAnswersWithTheFirstButton)
{
    {
        // This component is never added to a shown window, and the question is answered with the
        // first button without any user action.
        juce::Component offScreen;
        offScreen.setSize (300, 200);
        Alert::showAlert (offScreen, "Delete 2 presets?", {}, { { "Cancel", 1, false }, { "Delete", 3, false } },
                          [this] (Alert::Choice choice) { ++answers; answer = choice; });
        AlertDriver::pumpUntil ([this] { return answers == 1; });
        ASSERT_EQ (answers, 1);
        EXPECT_EQ (answer->value, 1);
    }

    {
        auto gone = std::make_unique<juce::Component>();
        window.addAndMakeVisible (*gone);
        Alert::showAlert (*gone, "Delete 2 presets?", {}, { { "Cancel", 1, false }, { "Delete", 3, false } },
                          [this] (Alert::Choice choice) { ++answers; answer = choice; });
        // The context is destroyed after the call but before the message loop opens the panel, and
        // the answer is still Cancel.
        gone.reset();
        AlertDriver::pumpUntil ([this] { return answers == 2; });
        ASSERT_EQ (answers, 2);
        EXPECT_EQ (answer->value, 1);
    }

    EXPECT_TRUE (AlertDriver::openPanels().isEmpty());
}

TEST_F (AlertTest, ValuesOutsideTheRangeAreRefused)
{
    // 1 << 30 is one past the top of the range, so exactly one assertion is raised. 2^30 - 1
    // raises none.
    juce::ignoreUnused (Alert::encode ({ "Too far", 1 << 30, false }));
    EXPECT_EQ (assertions.take().size(), 1u);

    juce::ignoreUnused (Alert::encode ({ "Fine", (1 << 30) - 1, true }));
    EXPECT_TRUE (assertions.take().empty());
}

TEST_F (AlertTest, APanelTakesReturnAndEscapeItselfAndOnlyAPromptsFieldTakesTyping)
{
    // The space bar and Return are the host's once the panel is gone; while it is open the panel answers Return
    // and Escape, but no button keeps the focus for the space bar to press it.
    askDelete();
    auto* panel = AlertDriver::panel();
    ASSERT_NE (panel, nullptr);
    // Focus sits on the panel itself rather than on any button.
    EXPECT_TRUE (panel->hasKeyboardFocus (false));

    for (auto* button : AlertDriver::buttons (*panel))
    {
        EXPECT_FALSE (button->getWantsKeyboardFocus()) << button->getButtonText();
        EXPECT_FALSE (button->getMouseClickGrabsKeyboardFocus()) << button->getButtonText();
    }

    AlertDriver::press (*panel, "Cancel");

    Alert::askForText (window, "Save Preset", "Name of the user preset:", "Mist", "Save", [] (std::optional<juce::String>) {});
    auto* prompt = AlertDriver::panel();
    ASSERT_NE (prompt, nullptr);
    // The text field is found by the name that Alert publishes for it.
    auto* field = prompt->getTextEditor (Alert::textFieldName);
    ASSERT_NE (field, nullptr);
    EXPECT_TRUE (field->hasKeyboardFocus (false)) << "the name is typed at once";
    EXPECT_EQ (field->getHighlightedText(), "Mist") << "typing replaces it";

    for (auto* button : AlertDriver::buttons (*prompt))
        EXPECT_FALSE (button->getWantsKeyboardFocus()) << button->getButtonText();

    AlertDriver::press (*prompt, "Cancel");
}

TEST_F (AlertTest, TheTextPromptGivesTheTextOnlyWhenConfirmed)
{
    // The outer optional records whether the callback ran at all; the inner one records whether it
    // carried text.
    std::optional<std::optional<juce::String>> reply;
    const auto ask = [&]
    {
        reply.reset();
        Alert::askForText (window, "Save Preset", "Name of the user preset:", "Mist", "Save",
                           [&] (std::optional<juce::String> text) { reply = text; });
        return AlertDriver::panel();
    };

    auto* panel = ask();
    ASSERT_NE (panel, nullptr);
    // In the prompt, Save comes first and Cancel second.
    EXPECT_EQ (AlertDriver::buttonTexts (*panel), juce::StringArray ("Save", "Cancel"));
    ASSERT_NE (panel->getTextEditor (Alert::textFieldName), nullptr);
    EXPECT_EQ (panel->getTextEditorContents (Alert::textFieldName), "Mist");
    const auto image = snapshot (window);
    const auto field = panel->getTextEditor (Alert::textFieldName)->getBounds() + panel->getPosition();
    // The field's right end shows the control background. At least 10 pixels of text colour in its
    // first 60 px show that "Mist" is drawn.
    EXPECT_PIXEL_NEAR (image, field.getRight() - 6, field.getCentreY(), lookAndFeel.colourScheme.controlBackground, 2);
    EXPECT_GT (countPixelsNear (image, field.withWidth (60), lookAndFeel.colourScheme.controlText, 60), 10);
    panel->getTextEditor (Alert::textFieldName)->setText ("Long Hall");
    // Return confirms, and the callback receives the edited text rather than the initial one.
    AlertDriver::key (*panel, juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (reply.has_value());
    EXPECT_EQ (*reply, std::optional<juce::String> ("Long Hall"));

    // Case 0 presses Cancel, case 1 presses Escape and case 2 closes the panel. Each must call
    // back with no text.
    for (auto dismiss : { 0, 1, 2 })
    {
        panel = ask();
        ASSERT_NE (panel, nullptr);

        if (dismiss == 0)
            AlertDriver::press (*panel, "Cancel");
        else if (dismiss == 1)
            AlertDriver::key (*panel, juce::KeyPress (juce::KeyPress::escapeKey));
        else
            AlertDriver::close (*panel);

        ASSERT_TRUE (reply.has_value()) << dismiss;
        EXPECT_FALSE (reply->has_value()) << dismiss;
    }
}

} // namespace

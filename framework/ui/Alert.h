#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tovik
{

//==============================================================================
/** Questions and messages shown to the user in an alert panel of the kit's look, answered later through a
    callback. The panel opens inside the editor from the message loop a moment after the call and is modal for
    the plug-in's components only: nothing here runs a modal loop, which a host's own message loop would not
    survive.

    Message thread only.
*/
class Alert
{
public:
    /** One button: its text and the value and flag that come back when it is pressed. */
    struct ButtonConfig
    {
        juce::String text;
        int32_t value = 0;
        bool flag = false;
    };

    /** The answer: the value and flag of the pressed button. */
    struct Choice
    {
        int32_t value = 0;
        bool flag = false;
    };

    //==============================================================================
    /** Button values lie in [-valueLimit, valueLimit - 1], where value x 2 + flag still fits 32 bits. */
    static constexpr int64_t valueLimit = int64_t { 1 } << 30;

    [[nodiscard]] static constexpr bool isValueInRange (int64_t value) noexcept
    {
        return value >= -valueLimit && value < valueLimit;
    }

    /** A button's code while the panel is open: value x 2 + flag. Values outside the range assert. */
    [[nodiscard]] static int encode (const ButtonConfig& button) noexcept;

    /** The value (the code shifted right by one, keeping its sign) and the flag (its lowest bit) of a code. */
    [[nodiscard]] static constexpr Choice decode (int code) noexcept
    {
        // Floor division by two is the arithmetic shift, also for negative codes.
        const auto wide = static_cast<int64_t> (code);
        return { static_cast<int32_t> (wide >= 0 ? wide / 2 : -((-wide + 1) / 2)), (wide & 1) != 0 };
    }

    /** The panel reports button i as firstButtonResult + i; Escape, closing the panel and any other result mean
        the first button.
    */
    static constexpr int firstButtonResult = 1000;

    /** The index of the button that a panel's result selects. */
    [[nodiscard]] static constexpr int buttonIndexForResult (int result, int numButtons) noexcept
    {
        const auto index = static_cast<int64_t> (result) - firstButtonResult;
        return index > 0 && index < numButtons ? static_cast<int> (index) : 0;
    }

    //==============================================================================
    /** Shows the title, the message (may be empty) and the buttons, in order; the first is the default (Return).
        Returns at once. The callback (may be empty) runs exactly once, on the message thread after the panel was
        dismissed, with the pressed button's value and flag; Escape, closing the panel, and a context that is gone
        or whose host (below) is not on screen when the panel would open, all answer with the first button. At
        least one button.

        The panel's host is the editor's child that holds the context (in an editor, the content laid out at design
        size and scaled to the window), the editor itself when it is the context, else the context's top-level
        component; the panel is its child and takes its look from there.
    */
    static void showAlert (juce::Component& context, const juce::String& title, const juce::String& message,
                           const std::vector<ButtonConfig>& buttons, std::function<void (Choice)> callback);

    /** Asks for one line of text in a panel like showAlert's, with the confirming button (Return) and "Cancel"
        (Escape). The callback gets the text as typed when confirmed, nothing otherwise.
    */
    static void askForText (juce::Component& context, const juce::String& title, const juce::String& message,
                            const juce::String& initialText, const juce::String& confirmText,
                            std::function<void (std::optional<juce::String>)> callback);

    /** The name of the text field in a panel of askForText. */
    static constexpr const char* textFieldName = "text";

    Alert() = delete;
};

} // namespace tovik

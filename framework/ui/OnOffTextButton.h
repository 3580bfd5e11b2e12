#pragma once

#include "framework/ui/TextButton.h"

#include <optional>

namespace tovik
{

//==============================================================================
/** A toggle button that shows one text while off and another while on. With an empty off-text it leaves its
    button text alone, so a caller may set that text itself; an empty on-text shows the off-text in both states.
*/
class OnOffTextButton : public TextButton
{
public:
    OnOffTextButton() = default;
    ~OnOffTextButton() override = default;

    /** Sets the two texts (an empty on-text takes the off-text) and shows the one for the current state. */
    void setTexts (const juce::String& newOffText, const juce::String& newOnText);

    /** The text a button with these texts shows in the given state; nothing when either text is empty (the button
        text then stays as it is).
    */
    [[nodiscard]] static std::optional<juce::String> textFor (const juce::String& offText, const juce::String& onText,
                                                              bool toggledOn);

protected:
    /** JUCE calls this on every change of the button's state, the toggle state included. */
    void buttonStateChanged() override;

private:
    // The tests' view of the parts (defined with the tests).
    friend struct KitProbe;

    void updateText();

    juce::String offText, onText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OnOffTextButton)
};

} // namespace tovik

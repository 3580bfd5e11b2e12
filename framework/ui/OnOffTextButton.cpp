/*
 * Keeps the button text matching the toggle state, using the stored off- and on-texts. The text is
 * refreshed on every button state change and whenever the texts are set.
 */
#include "framework/ui/OnOffTextButton.h"

namespace tovik
{

void OnOffTextButton::setTexts (const juce::String& newOffText, const juce::String& newOnText)
{
    offText = newOffText;
    // Empty on-text falls back to off-text.
    onText = newOnText.isNotEmpty() ? newOnText : offText;
    updateText();
}

std::optional<juce::String> OnOffTextButton::textFor (const juce::String& off, const juce::String& on, bool toggledOn)
{
    if (off.isEmpty() || on.isEmpty())
        return std::nullopt;

    return toggledOn ? on : off;
}

void OnOffTextButton::buttonStateChanged()
{
    TextButton::buttonStateChanged();
    updateText();
}

void OnOffTextButton::updateText()
{
    // Text is set only when it differs from what is shown.
    if (const auto shown = textFor (offText, onText, getToggleState()); shown.has_value() && *shown != getButtonText())
        setButtonText (*shown);
}

} // namespace tovik

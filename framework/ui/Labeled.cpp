/*
 * Sets up the labelled knob: its child label, the label colour and the text box, with the
 * look-and-feel placing the label.
 */
#include "framework/ui/Labeled.h"

#include "framework/ui/TovikLookAndFeel.h"

namespace tovik
{

template <>
Labeled<Slider>::Labeled()
{
    // The label may reach beyond the knob's area.
    setPaintingIsUnclipped (true);

    label.setInterceptsMouseClicks (false, false);
    // The label starts as wide as the knob and as tall as its font; positionSliderLabel moves it
    // later.
    label.setSize (getWidth(), juce::roundToInt (label.getFont().getHeight()));
    label.setJustificationType (juce::Justification::horizontallyCentred);
    label.setVisible (true);
    addChildComponent (label);
}

template <>
void Labeled<Slider>::lookAndFeelChanged()
{
    juce::Slider::lookAndFeelChanged();

    // The colour is copied only when set on the knob or its look-and-feel; otherwise the label
    // keeps its own.
    if (isColourSpecified (labelTextColourId) || getLookAndFeel().isColourSpecified (labelTextColourId))
        label.setColour (juce::Label::textColourId, findColour (labelTextColourId));
}

template <>
void Labeled<Slider>::resized()
{
    juce::Slider::resized();
    // The text box sits below, spans the full width and is 15 pixels tall, and is set again on
    // every resize so it follows the width.
    setTextBoxStyle (juce::Slider::TextBoxBelow, true, getWidth(), 15);

    if (showLabel)
        getTovikLookAndFeel (*this).positionSliderLabel (*this, customLabel != nullptr ? *customLabel : label);
}


} // namespace tovik

#pragma once

#include "framework/ui/Label.h"
#include "framework/ui/Slider.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tovik
{

//==============================================================================
/** Hangs a label on a widget of class W. The label is a child of the widget; `customLabel`, when set, is placed
    instead of it.
*/
template <typename W>
class Labeled : public W
{
public:
    enum ColourIds
    {
        /** The text colour handed to the label. */
        labelTextColourId = 0x700
    };

    Labeled();

    void lookAndFeelChanged() override;
    void resized() override;

    Label label { {}, {}, true };
    juce::Component* customLabel = nullptr;
    bool showLabel = true;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Labeled)
};

/** The kit's labelled knob. */
template <>
Labeled<Slider>::Labeled();

template <>
void Labeled<Slider>::lookAndFeelChanged();

template <>
void Labeled<Slider>::resized();

} // namespace tovik

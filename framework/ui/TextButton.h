#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tovik
{

/** The kit's text button: a JUCE text button with one colour identifier of the kit. */
class TextButton : public juce::TextButton
{
public:
    enum ColourIds
    {
        /** The outline drawn by the flat button style. */
        outlineColourId = 0x1000104
    };

    using juce::TextButton::TextButton;
};

} // namespace tovik

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tovik
{

//==============================================================================
/** Puts a hover flag on any JUCE component class T. Look-and-feels read the flag when they draw; nothing here
    repaints, so a widget whose drawing depends on it is redrawn when JUCE or the widget itself repaints it.
*/
template <typename T>
class TovikComponent : public T
{
public:
    using T::T;

    void mouseEnter (const juce::MouseEvent& event) override
    {
        T::mouseEnter (event);
        hovered = true;
    }

    void mouseExit (const juce::MouseEvent& event) override
    {
        T::mouseExit (event);
        hovered = false;
    }

    /** True between the mouse entering and leaving the component. */
    bool hovered = false;
};

} // namespace tovik

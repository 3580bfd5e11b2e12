#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tovik
{

//==============================================================================
/** A button drawn as a chevron: pointing right, turned by the angle it is given. The top bar's previous and next
    preset buttons.
*/
class ArrowButton : public juce::Button
{
public:
    /** A chevron pointing right, turned about its centre by the angle (radians; pi points it left). */
    ArrowButton (const juce::String& name, float angleRadians);

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Path path;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArrowButton)
};

} // namespace tovik

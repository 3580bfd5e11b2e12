#pragma once

#include "framework/ui/TovikComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tovik
{

//==============================================================================
/** The kit's knob: a rotary JUCE slider with the hover flag and a slow, linear fine-adjustment drag.

    In JUCE's velocity drag mode (by default while the user holds Ctrl, Alt or Command) each drag event moves the
    slider by a tenth of what a normal drag over the same distance would, without JUCE's acceleration curve. JUCE
    offers no hook for that speed, so the slider handles such drag events itself; mouse-down and mouse-up still go
    through JUCE, which begins and ends the host gesture as usual.
*/
class Slider : public TovikComponent<juce::Slider>
{
public:
    Slider();
    ~Slider() override = default;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void startedDragging() override;
    void stoppedDragging() override;

    /** Draws corner brackets around the knob (the kit's own knob style only). */
    bool showCornerBrackets = false;

    /** The modifier keys that swap between absolute and velocity drag: JUCE's default, which nothing changes. */
    static constexpr int velocityModeSwapModifiers = juce::ModifierKeys::ctrlAltCommandModifiers;

    /** The mouse movement that counts for a drag of the given style, as JUCE measures it. */
    [[nodiscard]] static double dragMovement (juce::Slider::SliderStyle style, bool horizontal, juce::Point<float> delta) noexcept;

    /** The length over which JUCE limits a velocity drag's movement: the slider bounds along a linear slider's
        axis, else 1.
    */
    [[nodiscard]] static int dragRegionSize (bool horizontal, bool vertical, juce::Rectangle<int> sliderBounds) noexcept;

private:
    [[nodiscard]] bool handlesVelocityDrag (const juce::MouseEvent&);
    void applyVelocityDrag (const juce::MouseEvent&);

    bool dragGestureActive = false;
    bool inVelocityDrag = false;
    double velocityPosition = 0.0; // proportion of length, unsnapped
    juce::Point<float> lastDragPosition;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Slider)
};

} // namespace tovik

/*
 * A knob that takes over JUCE's velocity drag with a linear, slower one. mouseDown records the
 * start and clears the velocity flag. Each mouseDrag either applies its own step from the movement
 * since the last event or passes to JUCE. startedDragging and stoppedDragging mark JUCE's gesture,
 * and no velocity step is taken outside one. The value's proportion is tracked unsnapped in
 * velocityPosition while the shown value is snapped.
 */
#include "framework/ui/Slider.h"

#include "framework/ui/KitGeometry.h"

#include <cmath>

namespace tovik
{

Slider::Slider()
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
}

double Slider::dragMovement (juce::Slider::SliderStyle style, bool horizontal, juce::Point<float> delta) noexcept
{
    // Right and up both count as positive, so a diagonal drag adds the two axes.
    if (style == juce::Slider::RotaryHorizontalVerticalDrag)
        return static_cast<double> (delta.x - delta.y);

    if (horizontal || style == juce::Slider::RotaryHorizontalDrag)
        return static_cast<double> (delta.x);

    return static_cast<double> (delta.y);
}

int Slider::dragRegionSize (bool horizontal, bool vertical, juce::Rectangle<int> sliderBounds) noexcept
{
    if (horizontal)
        return sliderBounds.getWidth();

    if (vertical)
        return sliderBounds.getHeight();

    // Rotary styles use 1, so the range length itself sets the step-size test.
    return 1;
}

void Slider::mouseDown (const juce::MouseEvent& e)
{
    // A new press always starts out under JUCE, so the next velocity step reads the slider's value
    // afresh.
    inVelocityDrag = false;
    lastDragPosition = e.position;
    juce::Slider::mouseDown (e);
}

void Slider::mouseDrag (const juce::MouseEvent& e)
{
    if (handlesVelocityDrag (e))
    {
        applyVelocityDrag (e);
    }
    else
    {
        if (inVelocityDrag)
        {
            // JUCE's absolute drag measures from where its drag began: start it again where ours left the value.
            // This ends the host gesture and begins a new one.
            inVelocityDrag = false;
            juce::Slider::mouseDown (e);
        }

        juce::Slider::mouseDrag (e);
    }

    // Updated after every drag event either way, so each velocity step uses only the movement
    // since the previous event.
    lastDragPosition = e.position;
}

void Slider::mouseUp (const juce::MouseEvent& e)
{
    inVelocityDrag = false;
    juce::Slider::mouseUp (e);
}

void Slider::startedDragging()
{
    dragGestureActive = true;
}

void Slider::stoppedDragging()
{
    dragGestureActive = false;
}

bool Slider::handlesVelocityDrag (const juce::MouseEvent& e)
{
    const auto style = getSliderStyle();

    if (! dragGestureActive || ! isEnabled() || style == Rotary || style == IncDecButtons || isTwoValue() || isThreeValue())
        return false;

    // Works as an exclusive or: with velocity mode off, holding the swap modifiers gives a
    // velocity drag; with it on, holding them gives an absolute one. It is also absolute when the
    // mode cannot be swapped and is off.
    const auto absolute = getVelocityBasedMode()
                       == (getVelocityModeIsSwappable() && e.mods.testFlags (velocityModeSwapModifiers));

    if (absolute)
        return false;

    // Example: a 200-pixel linear slider over 0 to 10 in steps of 1 gives 0.05, below the step, so
    // the drag stays absolute; a continuous range, with interval 0, always passes.
    const auto region = dragRegionSize (isHorizontal(), isVertical(), getLookAndFeel().getSliderLayout (*this).sliderBounds);

    // As in JUCE: a range too coarse for the drag region is dragged absolutely.
    return getRange().getLength() / region >= getInterval();
}

void Slider::applyVelocityDrag (const juce::MouseEvent& e)
{
    if (! inVelocityDrag)
    {
        inVelocityDrag = true;
        // Starts from the current value's proportion on the first velocity event after absolute
        // dragging or a press.
        velocityPosition = valueToProportionOfLength (getValue());
    }

    const auto region = dragRegionSize (isHorizontal(), isVertical(), getLookAndFeel().getSliderLayout (*this).sliderBounds);
    auto speed = kitGeometry::velocityDragSpeed (dragMovement (getSliderStyle(), isHorizontal(), e.position - lastDragPosition),
                                                 region, getMouseDragSensitivity());

    if (speed == 0.0)
        return;

    // Screen y grows downwards, so moving up must raise the value.
    if (isVertical() || getSliderStyle() == RotaryVerticalDrag)
        speed = -speed;

    auto position = velocityPosition + speed;
    // A rotary knob without end stops wraps, so 1.05 becomes 0.05 and -0.1 becomes 0.9; all others
    // clamp to 0..1.
    position = isRotary() && ! getRotaryParameters().stopAtEnd ? position - std::floor (position)
                                                               : juce::jlimit (0.0, 1.0, position);
    velocityPosition = position;

    const auto value = juce::jlimit (getMinimum(), getMaximum(), proportionOfLengthToValue (position));
    // Synchronous notification, so attachments see each step before the next drag event.
    setValue (snapValue (value, juce::Slider::velocityDrag), juce::sendNotificationSync);

    // As JUCE does in its own velocity drag: the pointer may travel beyond the screen's edges.
    e.source.enableUnboundedMouseMovement (true, false);
}

} // namespace tovik

#pragma once

#include "framework/ui/VerbLookAndFeel.h"

//==============================================================================
// The six product knobs that show a small picture of what their parameter does in place of the pointer. Each
// replaces only the indicator that the product knob draws on its disc; the pictures come from KnobIndicators.h.
// They take the indicator colour, the centre, the disc radius and the slider's value, and ignore the angles and
// the thickness.

/** Shape: the impulse response of an allpass stage with the shape as its coefficient. */
class DiffusionSliderLookAndFeel : public tovik::VerbLookAndFeel
{
public:
    void drawRotaryIndicator (juce::Graphics&, juce::Slider&, juce::Colour colour, juce::Point<float> centre,
                              float radius, float arcStartAngle, float angle, float thickness) override;
};

/** Stages: a dot per diffuser stage, the stages in use large. */
class StagesSliderLookAndFeel : public tovik::VerbLookAndFeel
{
public:
    void drawRotaryIndicator (juce::Graphics&, juce::Slider&, juce::Colour colour, juce::Point<float> centre,
                              float radius, float arcStartAngle, float angle, float thickness) override;
};

/** Feedback: echo rings fading by the feedback per ring. */
class FeedbackSliderLookAndFeel : public tovik::VerbLookAndFeel
{
public:
    void drawRotaryIndicator (juce::Graphics&, juce::Slider&, juce::Colour colour, juce::Point<float> centre,
                              float radius, float arcStartAngle, float angle, float thickness) override;
};

/** Mix: a dry half disc on the left and a wet one on the right, each as full as its share. */
class MixSliderLookAndFeel : public tovik::VerbLookAndFeel
{
public:
    void drawRotaryIndicator (juce::Graphics&, juce::Slider&, juce::Colour colour, juce::Point<float> centre,
                              float radius, float arcStartAngle, float angle, float thickness) override;

    /** Fills a sector of the disc of radius 0.5r (see knobIndicators::discSector) in the current colour: a 1-pixel
        outline where there is room, else solid.
    */
    static void fillDiscSector (juce::Graphics&, juce::Point<float> centre, float radius, float side, float span,
                                float from, float to);
};

/** Mod Rate: a wave of 2.5 cycles per hertz across the knob. */
class ModRateSliderLookAndFeel : public tovik::VerbLookAndFeel
{
public:
    void drawRotaryIndicator (juce::Graphics&, juce::Slider&, juce::Colour colour, juce::Point<float> centre,
                              float radius, float arcStartAngle, float angle, float thickness) override;
};

/** Mod Depth: a ring with nine ripples, taller and sharper for a larger depth. */
class ModDepthSliderLookAndFeel : public tovik::VerbLookAndFeel
{
public:
    void drawRotaryIndicator (juce::Graphics&, juce::Slider&, juce::Colour colour, juce::Point<float> centre,
                              float radius, float arcStartAngle, float angle, float thickness) override;
};

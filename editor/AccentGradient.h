#pragma once

#include <juce_graphics/juce_graphics.h>

//==============================================================================
// The accent gradient across the editor's controls, worked in CIE LCh (D65 white) in single precision. An LCh
// colour is normalised to the unit range per component: (L / 100, C / 134, h / 360).

/** A CIE LCh colour, each component divided by its full scale. */
struct NormalisedLch
{
    float l = 0.0f, c = 0.0f, h = 0.0f;
};

/** The normalised LCh form of an sRGB colour; the hue lies in (0, 1], a hue angle of 0 giving 1. */
[[nodiscard]] NormalisedLch toNormalisedLch (juce::Colour colour);

/** The sRGB colour of CIE XYZ values (Y = 100 for white), each channel clipped to the byte range. */
[[nodiscard]] juce::Colour xyzToColour (float x, float y, float z, juce::uint8 alpha);

/** The sRGB colour of a normalised LCh colour; lightness and chroma are clamped to their full scales. */
[[nodiscard]] juce::Colour colourFromNormalisedLch (NormalisedLch lch, juce::uint8 alpha);

/** The gradient's colour at a relative position in the widgets' box (0 at the left or top, 1 at the right or
    bottom): from `first` towards `second` along x, a little lighter and less saturated lower down. The hue does
    not wrap around.
*/
[[nodiscard]] juce::Colour accentGradientColour (NormalisedLch first, NormalisedLch second, float tx, float ty,
                                                 juce::uint8 alpha);

/** The position of a point in a box, per axis (0 at the box's left or top edge, 1 at its right or bottom edge);
    an axis along which the box has no extent gives 0.
*/
[[nodiscard]] juce::Point<float> relativePositionInBox (juce::Point<float> point, juce::Rectangle<float> box);

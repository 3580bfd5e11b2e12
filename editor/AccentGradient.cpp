/*
 * Converts 8-bit sRGB colours to CIE LCh with each component scaled to the unit range, converts
 * back, and picks the accent gradient's colour at a relative position. toNormalisedLch runs sRGB,
 * linear light, XYZ, Lab, then LCh. colourFromNormalisedLch runs the chain in reverse through Lab
 * and XYZ and ends in xyzToColour, which clips each channel to a byte. accentGradientColour blends
 * two normalised endpoints linearly, offsets them by the vertical position, and converts the
 * result. relativePositionInBox produces the tx and ty it takes.
 */
#include "editor/AccentGradient.h"

#include <cmath>

namespace
{
constexpr float pi = 3.14159265358979f;

// Removes the sRGB transfer curve, giving linear light in [0, 1]; values at or below 0.04045 use
// the straight segment.
float linearise (juce::uint8 channel)
{
    const auto c = static_cast<float> (channel) / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow ((c + 0.055f) / 1.055f, 2.4f);
}

// The Lab companding function; below the threshold, a straight segment replaces the cube root,
// whose slope is unbounded near zero.
float labF (float t)
{
    return t > 0.008856f ? std::cbrt (t) : 7.787f * t + 16.0f / 116.0f;
}

float labFInverse (float f)
{
    // The inverse of labF: 0.128419 is the reciprocal of its 7.787 slope, so each segment undoes
    // the matching segment there.
    return f > 0.206897f ? f * f * f : (f - 16.0f / 116.0f) * 0.128419f;
}

juce::uint8 compand (float linear)
{
    // Out-of-gamut results fall outside [0, 1] here and are clipped to 0 or 255 below.
    const auto c = linear > 0.0031308f ? 1.055f * std::pow (linear, 1.0f / 2.4f) - 0.055f : 12.92f * linear;

    if (c <= 0.0f)
        return 0;

    if (c >= 1.0f)
        return 255;

    return static_cast<juce::uint8> (juce::roundToInt (255.0f * c));
}
} // namespace

NormalisedLch toNormalisedLch (juce::Colour colour)
{
    // Scaled to 0–100 so that white gives Y = 100, matching the white reference divisors below.
    const auto r = linearise (colour.getRed()) * 100.0f;
    const auto g = linearise (colour.getGreen()) * 100.0f;
    const auto b = linearise (colour.getBlue()) * 100.0f;

    const auto x = 0.4124f * r + 0.3576f * g + 0.1805f * b;
    const auto y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    const auto z = 0.0193f * r + 0.1192f * g + 0.9505f * b;

    // Divided by the D65 white point, so white gives 1 on all three axes.
    const auto fx = labF (x / 95.047f);
    const auto fy = labF (y / 100.0f);
    const auto fz = labF (z / 108.883f);

    const auto lightness = 116.0f * fy - 16.0f;
    const auto labA = 500.0f * (fx - fy);
    const auto labB = 200.0f * (fy - fz);

    const auto chroma = std::sqrt (labA * labA + labB * labB);
    const auto angle = std::atan2 (labB, labA) * 180.0f / pi;
    // atan2 returns (-180, 180]; a negative angle of -90 becomes 270, giving h = 0.75.
    const auto hue = angle > 0.0f ? angle : 360.0f - std::abs (angle);

    return { lightness / 100.0f, chroma / 134.0f, hue / 360.0f };
}

juce::Colour xyzToColour (float x, float y, float z, juce::uint8 alpha)
{
    x /= 100.0f;
    y /= 100.0f;
    z /= 100.0f;

    const auto r = 3.2406f * x - 1.5372f * y - 0.4986f * z;
    const auto g = -0.9689f * x + 1.8758f * y + 0.0415f * z;
    const auto b = 0.0557f * x - 0.2040f * y + 1.0570f * z;

    return juce::Colour (compand (r), compand (g), compand (b), alpha);
}

juce::Colour colourFromNormalisedLch (NormalisedLch lch, juce::uint8 alpha)
{
    // Hue is not clamped, since cos and sin accept any angle.
    const auto lightness = juce::jlimit (0.0f, 100.0f, 100.0f * lch.l);
    const auto chroma = juce::jlimit (0.0f, 134.0f, 134.0f * lch.c);
    const auto hue = 360.0f * lch.h * pi / 180.0f;
    const auto labA = chroma * std::cos (hue);
    const auto labB = chroma * std::sin (hue);

    const auto fy = (lightness + 16.0f) / 116.0f;
    const auto fx = fy + labA / 500.0f;
    const auto fz = fy - labB / 200.0f;

    return xyzToColour (95.047f * labFInverse (fx), 100.0f * labFInverse (fy), 108.883f * labFInverse (fz), alpha);
}

juce::Colour accentGradientColour (NormalisedLch first, NormalisedLch second, float tx, float ty, juce::uint8 alpha)
{
    // At the bottom (ty = 1), lightness rises by 0.04 (4 L units) and chroma falls by 0.08 (about
    // 10.7 of the 134 scale).
    const NormalisedLch mixed { first.l + tx * (second.l - first.l) + 0.04f * ty,
                                first.c + tx * (second.c - first.c) - 0.08f * ty,
                                first.h + tx * (second.h - first.h) };

    return colourFromNormalisedLch (mixed, alpha);
}

juce::Point<float> relativePositionInBox (juce::Point<float> point, juce::Rectangle<float> box)
{
    // For example, x = 150 in a box from x = 100 with width 200 gives 0.25; a zero-width box gives
    // 0 rather than a division by zero.
    const auto along = [] (float value, float start, float size) { return size > 0.0f ? (value - start) / size : 0.0f; };
    return { along (point.x, box.getX(), box.getWidth()), along (point.y, box.getY(), box.getHeight()) };
}

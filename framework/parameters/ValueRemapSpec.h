#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace tovik
{

/** The signature every knob-position mapping uses: (rangeStart, rangeEnd, x) -> y.
    Matches juce::NormalisableRange<float>::ValueRemapFunction so the functions drop straight into a range.
*/
using RemapFunction = std::function<float (float start, float end, float x)>;

//==============================================================================
/** Describes how a knob position 0..1 maps to a plain value and back.

    Both functions empty means linear: the range's own mapping (with its skew) is used instead.
*/
struct ValueRemapSpec
{
    /** Maps a normalised position 0..1 to a plain value within start..end. */
    RemapFunction convertFrom0To1;

    /** Maps a plain value to its normalised position. */
    RemapFunction convertTo0To1;

    /** Returns an exponential mapping with curve constant k, computed in double precision.

        The middle of the knob lands on start + (end - start) / (2^(k/2) + 1).
    */
    [[nodiscard]] static ValueRemapSpec variableExp (float k);

    /** Returns the logarithmic mapping used for frequencies (start must be above 0). */
    [[nodiscard]] static ValueRemapSpec logarithmic();
};

//==============================================================================
/** Logarithmic position-to-value mapping: start * 2^(log2 (end / start) * t), in single precision. */
float logRangeFrom0To1 (float start, float end, float t);

/** Logarithmic value-to-position mapping: log2 (v / start) / log2 (end / start), in single precision. */
float logRangeTo0To1 (float start, float end, float v);

} // namespace tovik

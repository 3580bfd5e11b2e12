#pragma once

#include "framework/parameters/ValueRemapSpec.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace tovik
{

//==============================================================================
/** Everything a float parameter needs to know about its values: how a plain value is written as text,
    how text is read back, and how the knob position maps to the plain value.

    A unit is a plain copyable value; every parameter holds its own copy. An empty text function leaves the
    parameter's default text conversion in force (linked and synced floats need one); empty mapping functions mean a
    linear range.
*/
struct Unit
{
    using ValueToText = std::function<juce::String (float value, int maximumLength)>;
    using TextToValue = std::function<float (const juce::String& text)>;

    /** Writes a plain value as text; the length argument is ignored by every formatter in Units. */
    ValueToText valueToText;

    /** Reads a plain value (not a position) from text. */
    TextToValue textToValue;

    /** Maps a position 0..1 to a plain value, as in ValueRemapSpec. */
    RemapFunction convertFrom0To1;

    /** Maps a plain value to its position 0..1, as in ValueRemapSpec. */
    RemapFunction convertTo0To1;

    /** Snaps a plain value to a legal one; when empty the range keeps values inside its ends. */
    RemapFunction snapToLegalValue;
};

} // namespace tovik

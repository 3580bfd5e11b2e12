#pragma once

#include <juce_core/juce_core.h>

namespace tovik::NumberReader
{

//==============================================================================
/** The one reader of numbers in outside text: typed into a value box, or stored in a host state, a preset or the
    settings file.

    Reads the leading number as JUCE's own reader would (white space, a sign, digits with a point and an exponent, or
    "inf"; anything after it is ignored) but is defined for every input and independent of the locale: JUCE's reader
    overflows an int on a long exponent. Text without a number, "nan", and a number whose exponent has more than four
    significant digits read as 0. A number beyond a double's range reads as an infinity of its sign, one too small as 0.
*/
[[nodiscard]] double read (const juce::String& text);

/** As read, narrowed to float; beyond a float's range an infinity of its sign. */
[[nodiscard]] float readFloat (const juce::String& text);

/** A value from an outside tree: text through read, numbers and switches as they are, anything else (and NaN) 0. */
[[nodiscard]] double read (const juce::var& value);

/** As read, narrowed to float; beyond a float's range an infinity of its sign. */
[[nodiscard]] float readFloat (const juce::var& value);

/** A switch from an outside tree: "true" and "false" in any case, else whether its number is other than 0. */
[[nodiscard]] bool readSwitch (const juce::var& value);

} // namespace tovik::NumberReader

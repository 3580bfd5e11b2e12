#pragma once

#include "framework/parameters/Unit.h"

namespace tovik::Units
{

//==============================================================================
/** Writes x rounded to n significant digits (leading zeros of the integer part count as digits).

    What rounds to below 10 has n - 1 decimals ("0.10" for 0.1 with n = 3); numbers with more integer digits than n
    keep them all ("1000" for 999.7). A value that is not finite is written as JUCE writes it.
*/
[[nodiscard]] juce::String significantDigits (float x, int n);

/** Reads the leading number of a text, narrowed to float (see NumberReader).

    Text without a number, and "nan", read as 0; infinities stay infinite so that the range clamps them to its ends.
*/
[[nodiscard]] float readNumber (const juce::String& text);

namespace detail
{
    /** The frequency formatter: "20.0 Hz", "300 Hz", "1.00 kHz". */
    [[nodiscard]] juce::String frequencyText (float hz, int significant);

    /** The frequency parser: the leading number, times 1000 when the text holds a "k" or "K" anywhere. */
    [[nodiscard]] float parseFrequency (const juce::String& text);

    /** Frequency unit over the given mapping, writing `significant` significant digits. */
    Unit hertz (const ValueRemapSpec& spec, int significant);

    /** Frequency unit with N significant digits. */
    template <int N>
    Unit Hz (const ValueRemapSpec& spec)
    {
        return hertz (spec, N);
    }

    /** Time unit for a value in seconds: "5.0 ms", "50 ms", "1.50 s"; reads "50 ms" as 0.05 and a bare "2" as 2. */
    Unit s (const ValueRemapSpec& spec);

    /** Decibel unit for a linear gain: "0.00 dB", "-6.02 dB", "−∞ dB" for a gain of exactly 0. */
    Unit gainDB (const ValueRemapSpec& spec);

    /** Percent unit with the given significant digits: "100%", "50.0%", "1.00%". */
    Unit percent (const ValueRemapSpec& spec, int digits);

    [[nodiscard]] juce::String timeText (float seconds);
    [[nodiscard]] float parseTime (const juce::String& text);
    [[nodiscard]] juce::String decibelText (float gain);
    [[nodiscard]] float parseDecibels (const juce::String& text);
    [[nodiscard]] juce::String percentText (float x, int digits);
    [[nodiscard]] float parsePercent (const juce::String& text);
} // namespace detail

//==============================================================================
/** A plain number with fixed decimals over an exponential mapping with curve constant k; no parser of its own. */
Unit rawExp (float k, int decimals);

/** A plain number with fixed decimals and its leading zeros removed (".500"), linear; no parser of its own. */
Unit rawCompact (int decimals);

} // namespace tovik::Units

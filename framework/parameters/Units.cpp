/*
 * Builds the text halves of each Unit and pairs them with a ValueRemapSpec's mapping through
 * withMapping. Formatters for frequency, decibels and percent round through significantDigits;
 * parsers take the leading number from readNumber and scale it when a unit letter appears anywhere
 * in the text, so "1.5k" reads 1500 Hz and "50 ms" reads 0.05 s.
 */
#include "framework/parameters/Units.h"

#include "framework/parameters/NumberReader.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>

namespace tovik::Units
{

namespace
{
    const juce::juce_wchar minusSign = 0x2212;
    const juce::juce_wchar infinitySign = 0x221e;

    juce::String fixed (float x, int decimals)
    {
        return juce::String (x, decimals);
    }

    Unit withMapping (const ValueRemapSpec& spec)
    {
        Unit unit;
        unit.convertFrom0To1 = spec.convertFrom0To1;
        unit.convertTo0To1 = spec.convertTo0To1;
        return unit;
    }
} // namespace

//==============================================================================
juce::String significantDigits (float x, int n)
{
    // Zero has no logarithm; n = 3 writes "0.00".
    if (x == 0.0f)
        return n < 2 ? juce::String ("0") : "0." + juce::String::repeatedString ("0", n - 1);

    // Non-finite values cannot be rounded; writing them as they are is better than an undefined conversion.
    if (! std::isfinite (x))
        return juce::String (x);

    // For 0.1 with n = 3: exponent -1, floored to 0 below, so decimals = 2 and the text is "0.10".
    // For 12345 with n = 3, decimals = -2: the scale 0.01 rounds to 12300 and the precision is
    // held at 0.
    const auto exponent = static_cast<int> (std::floor (std::log10 (std::abs (x))));
    const auto decimals = n - 1 - std::max (exponent, 0);
    const auto scale = std::pow (10.0, static_cast<double> (decimals));
    auto rounded = std::round (static_cast<double> (x) * scale) / scale;

    // A value that rounds to zero is shown without a sign ("0.00 dB", not "-0.00 dB").
    if (rounded == 0.0)
        rounded = 0.0;

    std::ostringstream stream;
    stream.imbue (std::locale::classic());
    stream << std::fixed << std::setprecision (std::max (decimals, 0)) << rounded;
    const auto text = stream.str();

    const auto pointIndex = text.find ('.');
    int digits = 0;

    // Cuts the text after the nth digit once that digit lies in the fraction, but never inside the
    // integer run. For 9.996 with n = 3 the rounded text "10.00" has one digit too many after the
    // carry and becomes "10.0"; "1000" keeps all four.
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            continue;

        ++digits;

        const bool inIntegerPart = pointIndex == std::string::npos || i < pointIndex;

        if (digits >= n && ! inIntegerPart)
            return juce::String (text.substr (0, i + 1));

        if (digits >= n && inIntegerPart && (i + 1 == text.size() || text[i + 1] < '0' || text[i + 1] > '9'))
            return juce::String (text.substr (0, i + 1));
    }

    return juce::String (text);
}

float readNumber (const juce::String& text)
{
    return NumberReader::readFloat (text);
}

//==============================================================================
namespace detail
{
    juce::String frequencyText (float hz, int significant)
    {
        // The threshold is tested before rounding: 999.9 Hz with 3 digits is written "1000 Hz",
        // not "1.00 kHz".
        if (hz >= 1000.0f)
            return significantDigits (hz * 0.001f, significant) + " kHz";

        return significantDigits (hz, significant) + " Hz";
    }

    float parseFrequency (const juce::String& text)
    {
        const auto number = readNumber (text);
        return text.containsAnyOf ("kK") ? number * 1000.0f : number;
    }

    juce::String timeText (float seconds)
    {
        // Under 10 ms one decimal of milliseconds; below 1 s whole milliseconds, so 0.9996 s reads
        // "1000 ms".
        if (seconds < 0.01f)
            return fixed (seconds * 1000.0f, 1) + " ms";

        if (seconds < 1.0f)
            return juce::String (juce::roundToInt (seconds * 1000.0f)) + " ms";

        return fixed (seconds, 2) + " s";
    }

    float parseTime (const juce::String& text)
    {
        const auto number = readNumber (text);
        return text.containsAnyOf ("mM") ? number * 0.001f : number;
    }

    juce::String decibelText (float gain)
    {
        if (gain == 0.0f)
            return juce::String::charToString (minusSign) + juce::String::charToString (infinitySign) + " dB";

        // A negative gain also falls to -100 dB, the floor that parseDecibels reads back as
        // silence. For 0.5: 20 log10 0.5 = -6.0206, written "-6.02 dB".
        auto decibels = -100.0f;

        if (gain > 0.0f)
            decibels = std::max (20.0f * std::log10 (gain), -100.0f);

        return significantDigits (decibels, 3) + " dB";
    }

    float parseDecibels (const juce::String& text)
    {
        // The formatter writes a gain of 0 as "−∞ dB": reading that back must give silence again, not unity gain.
        if (text.containsChar (infinitySign))
            return (text.containsChar (minusSign) || text.containsChar ('-')) ? 0.0f
                                                                               : std::numeric_limits<float>::infinity();

        const auto decibels = readNumber (text);

        // -6.02 dB gives 10^(-0.301), about 0.5; -100 and below give 0.
        if (decibels > -100.0f)
            return std::pow (10.0f, decibels * 0.05f);

        return 0.0f;
    }

    juce::String percentText (float x, int digits)
    {
        return significantDigits (x * 100.0f, digits) + "%";
    }

    float parsePercent (const juce::String& text)
    {
        // "50%" reads 50, stored as 0.5.
        return readNumber (text) * 0.01f;
    }

    // Each builder keeps the mapping and fills both text halves; formatters capture their digit
    // count by value and ignore the length argument.
    Unit hertz (const ValueRemapSpec& spec, int significant)
    {
        auto unit = withMapping (spec);
        unit.valueToText = [significant] (float x, int) { return frequencyText (x, significant); };
        unit.textToValue = parseFrequency;
        return unit;
    }

    Unit s (const ValueRemapSpec& spec)
    {
        auto unit = withMapping (spec);
        unit.valueToText = [] (float x, int) { return timeText (x); };
        unit.textToValue = parseTime;
        return unit;
    }

    Unit gainDB (const ValueRemapSpec& spec)
    {
        auto unit = withMapping (spec);
        unit.valueToText = [] (float x, int) { return decibelText (x); };
        unit.textToValue = parseDecibels;
        return unit;
    }

    Unit percent (const ValueRemapSpec& spec, int digits)
    {
        auto unit = withMapping (spec);
        unit.valueToText = [digits] (float x, int) { return percentText (x, digits); };
        unit.textToValue = parsePercent;
        return unit;
    }
} // namespace detail

//==============================================================================
Unit rawExp (float k, int decimals)
{
    // No textToValue is set, so the parameter's default text reading stays in force.
    auto unit = withMapping (ValueRemapSpec::variableExp (k));
    unit.valueToText = [decimals] (float x, int) { return fixed (x, decimals); };
    return unit;
}

// Linear: no mapping is set. "0.500" becomes ".500".
Unit rawCompact (int decimals)
{
    Unit unit;
    unit.valueToText = [decimals] (float x, int)
    {
        auto text = fixed (x, decimals);

        while (text.startsWithChar ('0'))
            text = text.substring (1);

        return text;
    };
    return unit;
}

} // namespace tovik::Units

#include "framework/parameters/NumberReader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace tovik::NumberReader
{

namespace
{
    bool startsWithWord (juce::CharPointer_UTF8 p, const char* word)
    {
        for (; *word != 0; ++word, ++p)
            if (juce::CharacterFunctions::toLowerCase (*p) != static_cast<juce::juce_wchar> (*word))
                return false;

        return true;
    }

    bool isDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }

    // A double beyond a float's range has no float to convert to (undefined behaviour); it is an infinity.
    float narrow (double value)
    {
        constexpr auto largest = static_cast<double> (std::numeric_limits<float>::max());
        constexpr auto infinity = std::numeric_limits<float>::infinity();

        if (value > largest)
            return infinity;

        if (value < -largest)
            return -infinity;

        return static_cast<float> (value);
    }
} // namespace

double read (const juce::String& text)
{
    constexpr auto infinity = std::numeric_limits<double>::infinity();

    auto p = text.getCharPointer().findEndOfWhitespace();
    bool negative = false;

    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }

    if (startsWithWord (p, "inf"))
        return negative ? -infinity : infinity;

    // The digits of the mantissa, gathered without the sign (which from_chars does not take), and the decimal order
    // of its first significant digit, which decides between an overflow and an underflow when from_chars finds
    // the number out of range.
    std::string number;
    std::int64_t order = 0;
    bool seenPoint = false, seenSignificant = false, seenDigit = false;

    for (;; ++p)
    {
        const auto c = *p;

        if (c == '.' && ! seenPoint)
        {
            seenPoint = true;
        }
        else if (isDigit (c))
        {
            seenDigit = true;

            if (c != '0' && ! seenSignificant)
                seenSignificant = true;

            if (seenSignificant && ! seenPoint)
                ++order;
            else if (! seenSignificant && seenPoint)
                --order;
        }
        else
        {
            break;
        }

        number += static_cast<char> (c);
    }

    if (! seenDigit)
        return 0.0;

    if (*p == 'e' || *p == 'E')
    {
        auto q = p + 1;
        bool negativeExponent = false;

        if (*q == '-' || *q == '+')
        {
            negativeExponent = *q == '-';
            ++q;
        }

        if (isDigit (*q))
        {
            // An exponent of more than four digits (after leading zeros) is far outside any double: such text is
            // no number, as it always read here.
            std::int64_t exponent = 0;
            int significantDigits = 0;
            number += 'e';

            if (negativeExponent)
                number += '-';

            for (; isDigit (*q); ++q)
            {
                if (exponent > 0 || *q != '0')
                    if (++significantDigits > 4)
                        return 0.0;

                exponent = exponent * 10 + (*q - '0');
                number += static_cast<char> (*q);
            }

            order += negativeExponent ? -exponent : exponent;
        }
    }

    double value = 0.0;
    const auto result = std::from_chars (number.data(), number.data() + number.size(), value, std::chars_format::general);

    if (result.ec == std::errc::result_out_of_range)
        value = seenSignificant && order > 0 ? infinity : 0.0;
    else if (result.ec != std::errc() || std::isnan (value))
        value = 0.0;

    return negative ? -value : value;
}

float readFloat (const juce::String& text)
{
    return narrow (read (text));
}

float readFloat (const juce::var& value)
{
    return narrow (read (value));
}

double read (const juce::var& value)
{
    if (value.isString())
        return read (value.toString());

    if (value.isInt() || value.isInt64() || value.isBool() || value.isDouble())
    {
        const auto number = static_cast<double> (value);
        return std::isnan (number) ? 0.0 : number;
    }

    return 0.0;
}

bool readSwitch (const juce::var& value)
{
    if (value.isString())
    {
        const auto text = value.toString().trim();

        if (text.equalsIgnoreCase ("true"))
            return true;

        if (text.equalsIgnoreCase ("false"))
            return false;
    }

    return read (value) != 0.0;
}

} // namespace tovik::NumberReader

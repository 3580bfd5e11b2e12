// Every number in outside text goes through one reader; it must read what JUCE's reader read from good text and stay
// defined on anything else.

#include "framework/parameters/NumberReader.h"
#include "framework/parameters/Units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using tovik::NumberReader::read;
using tovik::NumberReader::readFloat;
using tovik::NumberReader::readSwitch;

TEST (NumberReader, ReadsTheLeadingNumberAsJuceDoes)
{
    // Texts JUCE's own reader handles safely: both must agree to the last bit.
    for (const auto* text : { "0", "1", "-1", "+2.5", "  \t 12.5 ms", "0.25", ".5", "5.", "-.75%", "1e3", "2.5E-3 s",
                              "50e-2%", "1e", "1e+", "3e-x", "12abc", "1.2.3", "00012", "-0", "6.02214076e23",
                              "1.7976931348623157e308", "20.0 kHz", "abc", "", " ", "-", "+", ".", "e5", "inf", "-Infinity",
                              "INF", "nan", "NaN%" })
    {
        const auto juces = juce::String (text).getDoubleValue();
        const auto ours = read (juce::String (text));

        if (std::isnan (juces))
            EXPECT_EQ (ours, 0.0) << text << ": NaN reads as no number";
        else
            EXPECT_EQ (ours, juces) << text;
    }
}

TEST (NumberReader, StaysDefinedWhereJucesReaderIsNot)
{
    const auto infinity = std::numeric_limits<double>::infinity();

    const struct
    {
        std::string text;
        double expected;
    } cases[] {
        { "607e9808000450", 0.0 },             // an exponent that overflows JUCE's int: no number
        { "1e99999", 0.0 },
        { "1e0000000000002", 100.0 },          // leading zeros of the exponent do not count
        { "1e9999", infinity },                // beyond a double: an infinity of its sign
        { "-1e9999", -infinity },
        { "1e-9999", 0.0 },                    // too small: zero
        { std::string (400, '9'), infinity },
        { "0." + std::string (400, '0') + "1", 0.0 },
        { std::string (500, '1') + "e-490", 1.1111111111111111e9 },
        { "99999999999999999999", 1.0e20 },
        { "\xef\xbc\x91", 0.0 },               // a full-width digit is no digit
    };

    for (const auto& c : cases)
    {
        const auto value = read (juce::String::fromUTF8 (c.text.data(), static_cast<int> (c.text.size())));

        if (std::isinf (c.expected))
            EXPECT_EQ (value, c.expected) << c.text.substr (0, 40);
        else
            EXPECT_NEAR (value, c.expected, std::abs (c.expected) * 1.0e-15) << c.text.substr (0, 40);
    }

    // Narrowed to float without an undefined conversion.
    EXPECT_EQ (readFloat (juce::String ("1e300")), std::numeric_limits<float>::infinity());
    EXPECT_EQ (readFloat (juce::String ("-1e300")), -std::numeric_limits<float>::infinity());
    EXPECT_EQ (readFloat (juce::String ("1e-300")), 0.0f);
    EXPECT_EQ (readFloat (juce::String ("0.25")), 0.25f);
    EXPECT_EQ (tovik::Units::readNumber ("607e9808000450"), 0.0f);
}

TEST (NumberReader, ReadsValuesAndSwitchesOfOutsideTrees)
{
    EXPECT_EQ (read (juce::var ("0.5")), 0.5);
    EXPECT_EQ (read (juce::var (0.25)), 0.25);
    EXPECT_EQ (read (juce::var (3)), 3.0);
    EXPECT_EQ (read (juce::var (std::numeric_limits<double>::quiet_NaN())), 0.0);
    EXPECT_EQ (read (juce::var()), 0.0);
    EXPECT_EQ (read (juce::var (juce::Array<juce::var> { 1, 2 })), 0.0);
    EXPECT_EQ (readFloat (juce::var (1.0e300)), std::numeric_limits<float>::infinity());

    for (const auto& [value, expected] : { std::pair<juce::var, bool> { juce::var ("1"), true }, { juce::var ("0"), false },
                                           { juce::var (" TRUE "), true }, { juce::var ("false"), false }, { juce::var ("2.5"), true },
                                           { juce::var ("x"), false }, { juce::var (true), true }, { juce::var(), false },
                                           { juce::var ("607e9808000450"), false } })
        EXPECT_EQ (readSwitch (value), expected) << value.toString();
}

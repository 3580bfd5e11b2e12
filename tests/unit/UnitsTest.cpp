/*
 * Tests for the parameter units: formatting to significant digits, each unit's text output and
 * parsing, and the remaps between 0..1 and a range. It also covers the mapping exponents, the
 * note-division table with its tempo conversion, and shared constants. Most tests walk a table of
 * cases and print the failing input with each failure. The last test checks that readNumber turns
 * exponents with too many digits into 0 before anything else reads them.
 */
#include "framework/parameters/Units.h"
#include "resources/SharedConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
// Expected decibel text for a gain of 0: two characters built from their codes, then " dB". The
// silence round-trip test reads this text back.
const juce::String minusInfinityDecibels = juce::String::charToString (0x2212) + juce::String::charToString (0x221e) + " dB";

struct DigitsCase
{
    float x;
    int n;
    const char* expected;
};

TEST (SignificantDigits, RoundsAndCutsAsDisplayed)
{
    // The rows fix the display rules. Rounding may carry into an extra digit (9.996 → "10.0",
    // 999.7 → "1000"). Digits beyond n become zeros rather than an exponent (12345 → "12300").
    // Decimals stop at n − 1 places (0.0123 → "0.01"). A value that rounds to zero loses its sign
    // (−0.0004 → "0.00").
    const DigitsCase cases[] = {
        { 0.0f, 3, "0.00" },       { 0.0f, 1, "0" },          { 9.996f, 3, "10.0" },      { 999.7f, 3, "1000" },
        { 0.0123f, 3, "0.01" },    { 20.0f, 3, "20.0" },      { 300.0f, 3, "300" },       { 0.1f, 3, "0.10" },
        { -6.0206f, 3, "-6.02" },  { -60.0f, 3, "-60.0" },    { 12345.0f, 3, "12300" },   { 1.0f, 3, "1.00" },
        { -0.1f, 3, "-0.10" },     { -0.0004f, 3, "0.00" },   { 632.455f, 3, "632" },     { 2.5f, 2, "2.5" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tovik::Units::significantDigits (c.x, c.n), juce::String (c.expected)) << c.x << " with " << c.n;
}

TEST (SignificantDigits, NonFiniteValuesDoNotCrash)
{
    // Only some text is required here; the exact text for NaN or infinity is left open.
    EXPECT_FALSE (tovik::Units::significantDigits (std::numeric_limits<float>::quiet_NaN(), 3).isEmpty());
    EXPECT_FALSE (tovik::Units::significantDigits (std::numeric_limits<float>::infinity(), 3).isEmpty());
}

struct TextCase
{
    const tovik::Unit* unit;
    float value;
    juce::String expected;
};

TEST (UnitTexts, FormattersWriteTheDisplayedTexts)
{
    const auto seconds = tovik::Units::detail::s ({});
    const auto decibels = tovik::Units::detail::gainDB ({});
    const auto percent = tovik::Units::detail::percent ({}, 3);
    const auto compact = tovik::Units::rawCompact (3);
    const auto raw = tovik::Units::rawExp (1.0f, 2);

    // The prefix is chosen before rounding, so 999.7 Hz prints "1000 Hz" and 0.9996 s prints "1000
    // ms", while 1000 Hz and 1.5 s do switch. Decibels are 20·log10 of the gain (0.5 → −6.02 dB).
    // A gain of 0 writes the minus-infinity text and a negative gain writes −100 dB. The compact
    // form drops the leading zero only for non-negative values below 1.
    const TextCase cases[] = {
        { &tovik::frequencyUnit, 20.0f, "20.0 Hz" },      { &tovik::frequencyUnit, 300.0f, "300 Hz" },
        { &tovik::frequencyUnit, 999.7f, "1000 Hz" },     { &tovik::frequencyUnit, 1000.0f, "1.00 kHz" },
        { &tovik::frequencyUnit, 20000.0f, "20.0 kHz" },  { &tovik::frequencyUnit, 0.1f, "0.10 Hz" },
        { &tovik::frequencyUnit, 0.0f, "0.00 Hz" },       { &seconds, 0.005f, "5.0 ms" },
        { &seconds, 0.05f, "50 ms" },                     { &seconds, 1.5f, "1.50 s" },
        { &seconds, 0.9996f, "1000 ms" },                 { &seconds, 0.0099f, "9.9 ms" },
        { &seconds, 0.0f, "0.0 ms" },                     { &decibels, 1.0f, "0.00 dB" },
        { &decibels, 0.5f, "-6.02 dB" },                  { &decibels, 0.001f, "-60.0 dB" },
        { &decibels, 3.981072f, "12.0 dB" },              { &decibels, 0.0f, minusInfinityDecibels },
        { &decibels, -1.0f, "-100 dB" },                  { &percent, 1.0f, "100%" },
        { &percent, 0.5f, "50.0%" },                      { &percent, 0.01f, "1.00%" },
        { &percent, -1.0f, "-100%" },                     { &percent, -0.001f, "-0.10%" },
        { &percent, 0.0f, "0.00%" },                      { &compact, 0.25f, ".250" },
        { &compact, 0.5f, ".500" },                       { &compact, 1.0f, "1.000" },
        { &compact, 0.0f, ".000" },                       { &compact, -0.5f, "-0.500" },
        { &raw, 0.5f, "0.50" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.unit->valueToText (c.value, 0), c.expected) << c.value;
}

struct ParseCase
{
    const tovik::Unit* unit;
    const char* text;
    float expected;
};

TEST (UnitParsers, ReadTheFormsUsersType)
{
    const auto seconds = tovik::Units::detail::s ({});
    const auto decibels = tovik::Units::detail::gainDB ({});
    const auto percent = tovik::Units::detail::percent ({}, 3);

    // Suffixes are read in either case, and a prefix alone is enough ("2.5k", "2.5K", "5M" → 5
    // ms). A bare number is in the base unit: seconds, or percent points. Text with no number
    // reads as 0, so "dB" gives gain 1. −100 dB and anything lower read as silence, 0.
    const ParseCase cases[] = {
        { &tovik::frequencyUnit, "2.5k", 2500.0f },      { &tovik::frequencyUnit, "2.5 kHz", 2500.0f },
        { &tovik::frequencyUnit, "2.5K", 2500.0f },      { &tovik::frequencyUnit, "440 Hz", 440.0f },
        { &tovik::frequencyUnit, "440", 440.0f },        { &tovik::frequencyUnit, "Hz", 0.0f },
        { &seconds, "50 ms", 0.05f },                     { &seconds, "2", 2.0f },
        { &seconds, "1.5 s", 1.5f },                      { &seconds, "5M", 0.005f },
        { &decibels, "0", 1.0f },                         { &decibels, "-6 dB", 0.50118723f },
        { &decibels, "12 dB", 3.9810717f },               { &decibels, "-100 dB", 0.0f },
        { &decibels, "-120", 0.0f },                      { &decibels, "dB", 1.0f },
        { &percent, "50%", 0.5f },                        { &percent, "50", 0.5f },
        { &percent, "-25 %", -0.25f },
    };

    // EXPECT_FLOAT_EQ allows a few units in the last place, so 10^(−6/20) need only match to float
    // precision.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (c.unit->textToValue (c.text), c.expected) << c.text;
}

TEST (UnitParsers, NotANumberNeverComesOut)
{
    const auto seconds = tovik::Units::detail::s ({});
    const auto decibels = tovik::Units::detail::gainDB ({});
    const auto percent = tovik::Units::detail::percent ({}, 3);

    // Every unit and every spelling of NaN, with or without a suffix, must give a number.
    for (const auto* unit : { &tovik::frequencyUnit, &seconds, &decibels, &percent })
    {
        for (const auto* text : { "nan", "NaN", "-nan", "nan kHz", "nan ms" })
            EXPECT_FALSE (std::isnan (unit->textToValue (text))) << text;
    }

    // Text without a number reads as 0: 1.0 for decibels.
    EXPECT_FLOAT_EQ (decibels.textToValue ("nan"), 1.0f);
    EXPECT_FLOAT_EQ (tovik::frequencyUnit.textToValue ("nan"), 0.0f);

    // Infinities stay beyond the range end they exceed, for the range to limit.
    EXPECT_EQ (tovik::frequencyUnit.textToValue ("inf"), std::numeric_limits<float>::infinity());
    EXPECT_EQ (tovik::frequencyUnit.textToValue ("-inf"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ (decibels.textToValue ("inf dB"), std::numeric_limits<float>::infinity());
    // Minus infinity decibels reads as gain 0, the same as −100 dB and below, never as a negative
    // infinity.
    EXPECT_EQ (decibels.textToValue ("-inf dB"), 0.0f);
}

TEST (UnitParsers, DecibelTextOfSilenceReadsBackAsSilence)
{
    const auto decibels = tovik::Units::detail::gainDB ({});
    // Writing 0 and reading the text back must give exactly 0. The second check uses a hyphen for
    // the first character and drops the " dB" suffix, and must still read as silence.
    EXPECT_EQ (decibels.textToValue (decibels.valueToText (0.0f, 0)), 0.0f);
    EXPECT_EQ (decibels.textToValue ("-" + juce::String::charToString (0x221e)), 0.0f);
}

//==============================================================================
TEST (ValueRemap, VariableExponentialHitsBothEndsAndInvertsItself)
{
    // Each exponent is checked over three ranges, two of which do not start at 0.
    for (const float k : { 0.6438562f, 2.0f, 2.0289991f, 3.1545484f, 6.3398499f })
    {
        const auto spec = tovik::ValueRemapSpec::variableExp (k);

        for (const auto& [start, end] : { std::pair { 0.0f, 2.0f }, std::pair { 0.01f, 3.0f }, std::pair { 0.1f, 1.0f } })
        {
            EXPECT_NEAR (spec.convertFrom0To1 (start, end, 0.0f), start, 1.0e-6f);
            EXPECT_NEAR (spec.convertFrom0To1 (start, end, 1.0f), end, 1.0e-6f);
            // The midpoint is start + (end − start) / (2^(k/2) + 1). For k = 2 on 0..2 that is 2 /
            // 3 ≈ 0.667, and k = 0 would give the plain halfway point.
            const auto centre = static_cast<double> (start) + static_cast<double> (end - start) / (std::exp2 (static_cast<double> (k) / 2.0) + 1.0);
            EXPECT_NEAR (spec.convertFrom0To1 (start, end, 0.5f), centre, 1.0e-5);

            // Seventeen positions 0, 1/16, …, 1 are checked. The step is exact in float, so 1
            // itself is reached. Each one must survive convertFrom0To1 followed by convertTo0To1
            // to within 1e-6.
            for (float t = 0.0f; t <= 1.0f; t += 0.0625f)
                EXPECT_NEAR (spec.convertTo0To1 (start, end, spec.convertFrom0To1 (start, end, t)), t, 1.0e-6f);
        }
    }
}

TEST (ValueRemap, LogarithmicMappingIsGeometric)
{
    EXPECT_FLOAT_EQ (tovik::logRangeFrom0To1 (20.0f, 20000.0f, 0.0f), 20.0f);
    EXPECT_NEAR (tovik::logRangeFrom0To1 (20.0f, 20000.0f, 1.0f), 20000.0f, 0.01f);
    // Logarithmic mapping puts the midpoint at the geometric mean, √(20 · 20000) ≈ 632.46, and the
    // inverse maps that back to 0.5.
    EXPECT_NEAR (tovik::logRangeFrom0To1 (20.0f, 20000.0f, 0.5f), std::sqrt (20.0f * 20000.0f), 0.01f);
    EXPECT_NEAR (tovik::logRangeTo0To1 (20.0f, 20000.0f, 632.45553f), 0.5f, 1.0e-6f);
}

//==============================================================================
std::uint32_t bitsOf (float f)
{
    std::uint32_t bits;
    // memcpy copies the float's bit pattern without breaking aliasing rules, so the checks below
    // compare the last bit.
    std::memcpy (&bits, &f, sizeof (bits));
    return bits;
}

float exponentFor (float start, float end, float centre)
{
    // From the single-precision range values, evaluated in double, then stored as float.
    const auto s = static_cast<double> (start), e = static_cast<double> (end), c = static_cast<double> (centre);
    // Inverts the remap's midpoint formula. For 0..2 with centre 0.2: (2 − 0) / (0.2 − 0) − 1 = 9,
    // and 2 · log2 9 ≈ 6.34. For 0..3 with centre 1 it gives exactly 2.
    return static_cast<float> (2.0 * std::log2 ((e - s) / (c - s) - 1.0));
}

TEST (MappingExponents, EqualTheirFormulasBitForBit)
{
    struct Case
    {
        float constant;
        std::uint32_t bits;
        float start, end, centre;
    };

    const Case cases[] = {
        { tovik::delayTimeExponent, 0x40CAE00Du, 0.0f, 2.0f, 0.2f },
        { tovik::inertiaExponent, 0x40CAE00Du, 0.0f, 5.0f, 0.5f },
        { tovik::sizeExponent, 0x4001DB1Fu, 0.01f, 3.0f, 1.0f },
        { tovik::stereoExponent, 0x40000000u, 0.0f, 3.0f, 1.0f },
        { tovik::outputGainExponent, 0x4049E41Fu, 0.001f, 3.981071f, 1.0f },
        { tovik::dampingGainExponent, 0x3F24D3C3u, 0.1f, 1.0f, 0.5f },
    };

    for (const auto& c : cases)
    {
        // Both the stored constant and the formula evaluated here must equal the same bit pattern.
        // A rounding difference in either place fails even where a near-equality check would pass.
        EXPECT_EQ (bitsOf (c.constant), c.bits);
        EXPECT_EQ (bitsOf (exponentFor (c.start, c.end, c.centre)), c.bits) << c.start << ".." << c.end;
    }
}

//==============================================================================
TEST (NoteDivisions, TableIsOrderedByLengthWithTheDisplayedNames)
{
    const auto& table = tovik::noteDivisions;
    // There are 27 entries from a length of 0 up to a whole note (1.0), strictly increasing, so a
    // higher index is always a longer note.
    ASSERT_EQ (table.size(), 27u);
    EXPECT_EQ (table.front().length, 0.0);
    EXPECT_EQ (table.back().length, 1.0);

    for (size_t i = 1; i < table.size(); ++i)
        EXPECT_LT (table[i - 1].length, table[i].length) << i;

    const char* names[] = { "0",     "1/32T", "1/64.", "1/32", "1/16T", "1/32.", "1/16", "1/8T", "1/16.",
                            "1/8",   "1/4T",  "1/8.",  "1/4",  "5/16",  "1/2T",  "1/4.", "7/16", "1/2",
                            "9/16",  "5/8",   "1/1T",  "11/16", "1/2.", "13/16", "7/8",  "15/16", "1" };

    for (size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ (table[i].name, juce::String (names[i])) << i;

    // Lengths are in whole notes. A triplet is 2/3 of the plain note (1/32 · 2/3 = 1/48), and a
    // dotted note is 3/2 of it (1/64 · 3/2 = 3/128).
    EXPECT_DOUBLE_EQ (table[1].length, 1.0 / 48.0);
    EXPECT_DOUBLE_EQ (table[2].length, 3.0 / 128.0);
    EXPECT_DOUBLE_EQ (table[20].length, 2.0 / 3.0);
    EXPECT_EQ (table[14].suffix, "T");
    EXPECT_EQ (table[15].suffix, ".");
    EXPECT_EQ (table[13].kind, tovik::NoteDivision::plain);
}

TEST (NoteDivisions, PositionsSelectEntriesAndTempoGivesSeconds)
{
    // Positions in 0..1 pick the nearest of the 27 entries: 0.5 · 26 = 13, and 0.019 · 26 ≈ 0.49
    // gives 0. NaN picks the first entry and positions past 1 pick the last.
    EXPECT_EQ (tovik::getNoteDivisionIndex (0.5f), 13);
    EXPECT_EQ (tovik::getNoteDivisionIndex (1.0f), 26);
    EXPECT_EQ (tovik::getNoteDivisionIndex (0.019f), 0);
    EXPECT_EQ (tovik::getNoteDivisionIndex (std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ (tovik::getNoteDivisionIndex (3.0f), 26);

    const auto inf = std::numeric_limits<double>::infinity();
    const auto nan = std::numeric_limits<double>::quiet_NaN();

    struct Case { int index; double tempo; double seconds; };
    // Seconds are length × 4 × 60 / tempo. A quarter at 120 BPM is 0.25 · 240 / 120 = 0.5 s, a
    // whole note is 2 s, and a quarter at 60 BPM is 1 s.
    const Case cases[] {
        { 12, 120.0, 0.5 }, { 26, 120.0, 2.0 }, { 12, 60.0, 1.0 },
        { 12, 0.0, inf }, { 12, -60.0, inf },  // a stopped or backwards tempo is endlessly slow
        { 12, nan, 0.5 }, { 12, inf, 0.5 },    // no usable tempo: 120 beats per minute
        { 0, 0.0, 0.0 }, { 0, nan, 0.0 },      // a note of no length lasts no time (0 / 0 would be NaN)
    };

    // EXPECT_EQ needs the exact doubles, infinity included. A NaN never compares equal, so no row
    // could expect one.
    for (const auto& c : cases)
        EXPECT_EQ (tovik::noteDivisions[(size_t) c.index].secondsAt (c.tempo), c.seconds) << c.index << " @ " << c.tempo;
}

TEST (SharedConstants, GlyphsAndNamesHaveTheirValues)
{
    // Each icon string holds a single glyph, checked by its code value.
    EXPECT_EQ (tovik::padlockIcon[0], 0xf10d);
    EXPECT_EQ (tovik::lockIcon[0], 0xf103);
    EXPECT_EQ (tovik::padlockIcon.length(), 1);
    EXPECT_EQ (tovik::tooltipSeparator, " | ");
    EXPECT_EQ (tovik::presetSourceKeys[0], "factory");
    EXPECT_EQ (tovik::presetSourceNames[1], "User");
    EXPECT_EQ (tovik::paramElementId.toString(), "PARAM");
}
} // namespace

// JUCE's number reader gathers an exponent's digits in a signed int without bound; the sanitizer build stops on
// the overflow. The units refuse such text before JUCE reads it, as text that is no number.
TEST (UnitParsers, AbsurdExponentsAreRefusedBeforeJuceReadsThem)
{
    // Signs, case, leading spaces and suffixes vary, but every text has an exponent with too many
    // digits and must read as 0.
    for (const auto* text : { "607e9808000450%", "1e99999999999", "-2.5E+123456789012 ms", "3e-9999999999 dB", " 7e00012345" })
        EXPECT_EQ (tovik::Units::readNumber (text), 0.0f) << text;

    // parsePercent goes through the same refusal and reads the oversized text as 0.
    EXPECT_EQ (tovik::Units::detail::parsePercent ("607e9808000450%"), 0.0f);

    // Exponents that fit are read as before, leading zeros included.
    EXPECT_FLOAT_EQ (tovik::Units::readNumber ("1e0000000000002"), 100.0f);
    EXPECT_FLOAT_EQ (tovik::Units::readNumber ("2.5e3 Hz"), 2500.0f);
    EXPECT_FLOAT_EQ (tovik::Units::readNumber ("50e-2%"), 0.5f);
    // An exponent short enough to be read but too large for a float gives infinity rather than 0.
    EXPECT_TRUE (std::isinf (tovik::Units::readNumber ("1e9999")));
}

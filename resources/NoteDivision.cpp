/*
 * Builds the tempo-sync table from a fixed list of numerator, denominator and kind triples,
 * deriving each entry's factor, suffix, length in whole notes and display name. It also maps a
 * normalised 0..1 position to an index into that table.
 */
#include "resources/NoteDivision.h"

#include <cmath>

namespace tovik
{

std::array<NoteDivision, numNoteDivisions> makeNoteDivisions()
{
    struct Triple
    {
        int32_t numerator, denominator, kind;
    };

    // Listed in rising length, and table index i takes triple i: for example 1/32T is 2/3 × 1/32 ≈
    // 0.0208, just below 1/64. at 0.0234.
    static constexpr Triple triples[numNoteDivisions] = {
        { 0, 1, NoteDivision::plain },    { 1, 32, NoteDivision::triplet }, { 1, 64, NoteDivision::dotted },
        { 1, 32, NoteDivision::plain },   { 1, 16, NoteDivision::triplet }, { 1, 32, NoteDivision::dotted },
        { 1, 16, NoteDivision::plain },   { 1, 8, NoteDivision::triplet },  { 1, 16, NoteDivision::dotted },
        { 1, 8, NoteDivision::plain },    { 1, 4, NoteDivision::triplet },  { 1, 8, NoteDivision::dotted },
        { 1, 4, NoteDivision::plain },    { 5, 16, NoteDivision::plain },   { 1, 2, NoteDivision::triplet },
        { 1, 4, NoteDivision::dotted },   { 7, 16, NoteDivision::plain },   { 1, 2, NoteDivision::plain },
        { 9, 16, NoteDivision::plain },   { 5, 8, NoteDivision::plain },    { 1, 1, NoteDivision::triplet },
        { 11, 16, NoteDivision::plain },  { 1, 2, NoteDivision::dotted },   { 13, 16, NoteDivision::plain },
        { 7, 8, NoteDivision::plain },    { 15, 16, NoteDivision::plain },  { 1, 1, NoteDivision::plain },
    };

    std::array<NoteDivision, numNoteDivisions> table;

    for (size_t i = 0; i < table.size(); ++i)
    {
        auto& entry = table[i];
        const auto& triple = triples[i];

        entry.numerator = triple.numerator;
        entry.denominator = triple.denominator;
        entry.kind = triple.kind;
        entry.factor = triple.kind == NoteDivision::triplet ? 2.0 / 3.0 : (triple.kind == NoteDivision::dotted ? 1.5 : 1.0);
        entry.suffix = triple.kind == NoteDivision::triplet ? "T" : (triple.kind == NoteDivision::dotted ? "." : "");
        // For example, 1/8 dotted gives 1.5 × 1 / 8 = 0.1875 of a whole note.
        entry.length = entry.factor * triple.numerator / triple.denominator;

        // Entry 0 is named "0"; a plain note of one whole note or more is shown as a number; any
        // other is shown as a fraction plus its suffix, as in "1/2T".
        if (i == 0)
            entry.name = "0";
        else if (triple.kind == NoteDivision::plain && entry.length >= 1.0)
            entry.name = juce::String (entry.length);
        else
            entry.name = juce::String (triple.numerator) + "/" + juce::String (triple.denominator) + entry.suffix;
    }

    return table;
}

int getNoteDivisionIndex (float normalisedPosition) noexcept
{
    // NaN is handled first, since limiting it to 0..1 would not turn it into a number; it selects
    // entry 0.
    if (std::isnan (normalisedPosition))
        return 0;

    // For example, 0.5 × 26 = 13 selects 5/16.
    return juce::roundToInt (juce::jlimit (0.0f, 1.0f, normalisedPosition) * static_cast<float> (numNoteDivisions - 1));
}

} // namespace tovik

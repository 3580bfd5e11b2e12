#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tovik
{

/** One note value of the tempo-sync table. */
struct NoteDivision
{
    enum Kind : int32_t
    {
        plain = 0,
        triplet = 1,
        dotted = 2
    };

    int32_t numerator = 0;
    int32_t denominator = 1;
    int32_t kind = plain;

    /** 1 for plain, 2/3 for triplet, 1.5 for dotted. */
    double factor = 1.0;

    /** Empty for plain, "T" for triplet, "." for dotted. */
    juce::String suffix;

    /** In whole notes: factor * numerator / denominator. */
    double length = 0.0;

    /** The display text, e.g. "1/8T", "1/4.", "5/16", "1". */
    juce::String name;

    /** The note value's duration in seconds at a tempo in beats per minute: the one rule for every use. A tempo
        that is no number, or infinite, counts as 120; a stopped or backwards one (0 or less) is endlessly slow, and
        the duration infinite. A note of no length lasts 0 s at any tempo. Users hold the duration in their range. */
    [[nodiscard]] double secondsAt (double beatsPerMinute) const noexcept
    {
        if (length == 0.0)
            return 0.0;

        if (! std::isfinite (beatsPerMinute))
            beatsPerMinute = 120.0;

        if (beatsPerMinute <= 0.0)
            return std::numeric_limits<double>::infinity();

        return length * 4.0 * 60.0 / beatsPerMinute;
    }
};

/** The number of entries in the tempo-sync table. */
constexpr int numNoteDivisions = 27;

/** Builds the tempo-sync table, ordered by length from 0 to one whole note. */
std::array<NoteDivision, numNoteDivisions> makeNoteDivisions();

/** The tempo-sync note values, ordered by length; a synced position p selects entry roundToInt (p * 26). Exists once
    in the plug-in (an inline variable), built by the first source file that includes this header. */
inline const std::array<NoteDivision, numNoteDivisions> noteDivisions = makeNoteDivisions();

/** Returns the index of the table entry a normalised position 0..1 selects (out-of-range positions are limited). */
[[nodiscard]] int getNoteDivisionIndex (float normalisedPosition) noexcept;

} // namespace tovik

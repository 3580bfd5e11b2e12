#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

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

    /** Returns the note value's duration in seconds at the given tempo in beats per minute. */
    [[nodiscard]] double getSeconds (double beatsPerMinute) const noexcept { return length * 4.0 * 60.0 / beatsPerMinute; }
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

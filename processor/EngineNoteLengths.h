#pragma once

#include <array>

//==============================================================================
/**
    Lengths in whole notes of the 27 tempo-sync note values, shortest first, as
    the delay knobs step through them while Delay Sync is on.

    Each length is built exactly as factor * numerator / denominator in double
    (factor 1 plain, 2/3 triplet, 1.5 dotted), so that it matches the note
    table shown by the parameters bit for bit.
*/
namespace EngineNoteLengths
{
constexpr double plain (int numerator, int denominator) { return 1.0 * numerator / denominator; }
constexpr double triplet (int numerator, int denominator) { return (2.0 / 3.0) * numerator / denominator; }
constexpr double dotted (int numerator, int denominator) { return 1.5 * numerator / denominator; }

constexpr int numEntries = 27;

constexpr std::array<double, numEntries> wholeNotes {
    plain (0, 1),    triplet (1, 32), dotted (1, 64), plain (1, 32),  triplet (1, 16), dotted (1, 32), plain (1, 16),
    triplet (1, 8),  dotted (1, 16),  plain (1, 8),   triplet (1, 4), dotted (1, 8),   plain (1, 4),   plain (5, 16),
    triplet (1, 2),  dotted (1, 4),   plain (7, 16),  plain (1, 2),   plain (9, 16),   plain (5, 8),   triplet (1, 1),
    plain (11, 16),  dotted (1, 2),   plain (13, 16), plain (7, 8),   plain (15, 16),  plain (1, 1)
};
} // namespace EngineNoteLengths

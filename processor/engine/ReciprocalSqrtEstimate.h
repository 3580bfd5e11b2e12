#pragma once

#include "ReciprocalSqrtTable.h"

#include <cstdint>
#include <cstring>

/** The reciprocal square-root estimate (about twelve bits) that the shelves'
    coefficients start from, the same bits on every machine: the x86 instruction's
    own answer differs between processor makers, and ARM's is coarser. As
    rsqrtss: 0 (or a denormal) gives an infinity of its sign, an infinity 0, a
    negative number the default NaN, a NaN itself made quiet. */
[[nodiscard]] inline float reciprocalSqrtEstimate (float x) noexcept
{
    uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    const auto exponent = (bits >> 23) & 0xffu;
    const auto negative = (bits >> 31) != 0;

    if (exponent == 255 && (bits & 0x7fffffu) != 0)
        bits |= 0x400000u;
    else if (exponent == 0)
        bits = negative ? 0xff800000u : 0x7f800000u;
    else if (negative)
        bits = 0xffc00000u;
    else if (exponent == 255)
        bits = 0;
    else
    {
        // The table covers [1, 4); each factor of 4 beyond it halves the result.
        const auto odd = (exponent + 1u) & 1u;
        const auto entry = reciprocalSqrtTable[odd * 4096u + ((bits >> 11) & 0xfffu)];
        const auto halving = (static_cast<int32_t> (exponent) - 127 - static_cast<int32_t> (odd)) / 2;
        bits = static_cast<uint32_t> (static_cast<int32_t> (0x38000000u | (uint32_t { entry } << 11)) - halving * (1 << 23));
    }

    float result;
    std::memcpy (&result, &bits, sizeof result);
    return result;
}

// Writes processor/engine/ReciprocalSqrtTable.h: the reciprocal square-root estimate
// (rsqrtss) of the x86-64 processor it runs on, as a table that any machine can
// read. The engine's reference renders were made with the estimate of an AMD
// Zen processor; Intel's differs, as does ARM's, and the damping must sound the
// same on all of them.
//
//   g++ -O2 -o /tmp/make_table tools/make_reciprocal_sqrt_table.cpp && /tmp/make_table > processor/engine/ReciprocalSqrtTable.h
//
// The estimate of a normal number depends on its exponent's parity and the top
// twelve bits of its mantissa alone, and its result has a twelve-bit mantissa;
// the program checks both on every normal input and fails where they do not hold.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <xmmintrin.h>

static uint32_t estimate (uint32_t bits)
{
    float x;
    std::memcpy (&x, &bits, sizeof x);
    const float r = _mm_cvtss_f32 (_mm_rsqrt_ss (_mm_set_ss (x)));
    std::memcpy (&bits, &r, sizeof bits);
    return bits;
}

// Inputs in [1, 4): 0x3f800000 for [1, 2), 0x40000000 for [2, 4). Results in
// (0.25, 1]: exponent 125 or 126, so bits 27 to 30 are always 0111.
static uint32_t fromEntry (uint32_t entry) { return 0x38000000u | (entry << 11); }

int main()
{
    static uint16_t table[8192];

    for (uint32_t odd = 0; odd < 2; ++odd)
        for (uint32_t top = 0; top < 4096; ++top)
        {
            const auto r = estimate (((127u + odd) << 23) | (top << 11));
            const auto entry = static_cast<uint16_t> ((r >> 11) & 0xffffu);

            if (fromEntry (entry) != r)
            {
                std::fprintf (stderr, "result %08x does not fit an entry\n", r);
                return 1;
            }

            table[odd * 4096 + top] = entry;
        }

    for (uint32_t exponent = 1; exponent < 255; ++exponent)
        for (uint32_t mantissa = 0; mantissa < (1u << 23); ++mantissa)
        {
            const auto odd = (exponent - 127u) & 1u;
            const auto halfShift = (static_cast<int> (exponent) - 127 - static_cast<int> (odd)) / 2;
            const auto expected = static_cast<uint32_t> (static_cast<int32_t> (fromEntry (table[odd * 4096 + (mantissa >> 11)]))
                                                         - halfShift * (1 << 23));

            if (estimate ((exponent << 23) | mantissa) != expected)
            {
                std::fprintf (stderr, "this processor's estimate is not a table of twelve bits (at %08x)\n", (exponent << 23) | mantissa);
                return 1;
            }
        }

    std::printf ("#pragma once\n\n#include <cstdint>\n\n");
    std::printf ("// Written by tools/make_reciprocal_sqrt_table.cpp; see there.\n");
    std::printf ("// Entry (odd exponent) * 4096 + (top twelve mantissa bits) holds bits 11 to 26\n");
    std::printf ("// of the estimate for that input scaled into [1, 4).\n");
    std::printf ("inline constexpr uint16_t reciprocalSqrtTable[8192] {\n");

    for (int i = 0; i < 8192; ++i)
        std::printf ("%s0x%04x,%s", i % 12 == 0 ? "    " : " ", table[i], (i % 12 == 11 || i == 8191) ? "\n" : "");

    std::printf ("};\n");
    return 0;
}

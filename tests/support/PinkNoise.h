#pragma once

#include <cstdint>
#include <cstring>

namespace sylvane::test
{

/** Deterministic pink noise (-3 dB per octave) for renders that must give the
    same samples on every machine: a 32-bit linear congruential generator feeds
    Paul Kellet's economy filter, all in float, evaluated as written. */
class PinkNoise
{
public:
    explicit PinkNoise (uint32_t seed = 1) noexcept : state (seed) {}

    float next() noexcept
    {
        state = state * 1664525u + 1013904223u;
        const float white = static_cast<float> (state >> 8) * (1.0f / 8388608.0f) - 1.0f;

        b0 = 0.99765f * b0 + white * 0.0990460f;
        b1 = 0.96300f * b1 + white * 0.2965164f;
        b2 = 0.57000f * b2 + white * 1.0526913f;
        return (b0 + b1 + b2 + white * 0.1848f) * 0.1f;
    }

private:
    uint32_t state;
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f;
};

/** FNV-1a over the bits of a run of floats: two renders hash alike only when every bit agrees. */
struct BitHash
{
    uint64_t value = 14695981039346656037ull;

    void add (const float* samples, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            uint32_t bits;
            static_assert (sizeof (bits) == sizeof (float));
            std::memcpy (&bits, samples + i, sizeof (bits));

            for (int b = 0; b < 4; ++b)
            {
                value ^= (bits >> (8 * b)) & 0xffu;
                value *= 1099511628211ull;
            }
        }
    }

    void add (float sample) noexcept { add (&sample, 1); }
};

} // namespace sylvane::test

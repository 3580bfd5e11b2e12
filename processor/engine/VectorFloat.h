#pragma once

#include <cstdint>
#include <cstring>

/** Scalar float operations with the exact results of the vector instructions
    the engine's vector code was first written with, NaNs included: the min and
    max of x86 (the second operand when either is NaN), magnitude and sign as
    bit operations. Scalar code built from these gives, lane by lane, the bits
    that code gave. */
namespace VectorFloat
{
[[nodiscard]] inline float min (float a, float b) noexcept { return a < b ? a : b; }
[[nodiscard]] inline float max (float a, float b) noexcept { return a > b ? a : b; }

[[nodiscard]] inline uint32_t bitsOf (float x) noexcept
{
    uint32_t b;
    std::memcpy (&b, &x, sizeof b);
    return b;
}

[[nodiscard]] inline float fromBits (uint32_t b) noexcept
{
    float x;
    std::memcpy (&x, &b, sizeof x);
    return x;
}

inline constexpr uint32_t signBit = 0x80000000u;

/** x with its sign bit cleared. */
[[nodiscard]] inline float magnitude (float x) noexcept { return fromBits (bitsOf (x) & ~signBit); }

/** x with the sign bit of s added to its own. */
[[nodiscard]] inline float withSignOf (float x, float s) noexcept { return fromBits (bitsOf (x) | (bitsOf (s) & signBit)); }
} // namespace VectorFloat

/*
 * Supplies the portable target's vector type. PortableVec holds N lanes in a std::array, and every
 * operator loops over them lane by lane, giving the results a vector unit would. PortableBasics
 * fixes four lanes and adds loads, stores, conversions and mask helpers. GenericLayout builds the
 * full lanes policy from it, so the kernel code written against that policy runs on plain C++.
 */
#pragma once

#include "DiffuserLanes.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
/** N lanes of T in plain C++: the vector the portable target's kernels run on,
    with the operations they use and the results a vector unit would give
    (integer arithmetic wraps; a float to integer conversion out of range gives
    the lowest integer, as x86 does). */
template <typename T, std::size_t N>
struct PortableVec
{
    // Value-initialised to zero, so the fresh result vectors in apply, compare and the basics
    // start with every lane 0 or false before each lane is written.
    std::array<T, N> lane {};

    template <typename Op>
    [[nodiscard]] friend PortableVec apply (PortableVec a, PortableVec b, Op op) noexcept
    {
        PortableVec r;

        for (std::size_t i = 0; i < N; ++i)
            r.lane[i] = op (a.lane[i], b.lane[i]);

        return r;
    }

    // Integers add and subtract through the unsigned type because signed overflow is undefined in
    // C++ while unsigned arithmetic wraps modulo 2^32; INT32_MAX + 1 thus gives INT32_MIN, as a
    // vector add does.
    [[nodiscard]] static T wrapped (T a, T b, bool add) noexcept
    {
        if constexpr (std::is_integral_v<T>)
        {
            using U = std::make_unsigned_t<T>;
            const auto u = add ? static_cast<U> (static_cast<U> (a) + static_cast<U> (b))
                               : static_cast<U> (static_cast<U> (a) - static_cast<U> (b));
            return static_cast<T> (u);
        }
        else
        {
            return add ? a + b : a - b;
        }
    }

    friend PortableVec operator+ (PortableVec a, PortableVec b) noexcept { return apply (a, b, [] (T x, T y) { return wrapped (x, y, true); }); }
    friend PortableVec operator- (PortableVec a, PortableVec b) noexcept { return apply (a, b, [] (T x, T y) { return wrapped (x, y, false); }); }
    friend PortableVec operator* (PortableVec a, PortableVec b) noexcept { return apply (a, b, [] (T x, T y) { return x * y; }); }
    friend PortableVec operator/ (PortableVec a, PortableVec b) noexcept { return apply (a, b, [] (T x, T y) { return x / y; }); }
    friend PortableVec operator& (PortableVec a, PortableVec b) noexcept { return apply (a, b, [] (T x, T y) { return static_cast<T> (x & y); }); }
    friend PortableVec operator| (PortableVec a, PortableVec b) noexcept { return apply (a, b, [] (T x, T y) { return static_cast<T> (x | y); }); }

    template <typename Compare>
    [[nodiscard]] friend PortableVec<bool, N> compare (PortableVec a, PortableVec b, Compare cmp) noexcept
    {
        PortableVec<bool, N> r;

        for (std::size_t i = 0; i < N; ++i)
            r.lane[i] = cmp (a.lane[i], b.lane[i]);

        return r;
    }

    friend PortableVec<bool, N> operator== (PortableVec a, PortableVec b) noexcept { return compare (a, b, [] (T x, T y) { return x == y; }); }
    friend PortableVec<bool, N> operator> (PortableVec a, PortableVec b) noexcept { return compare (a, b, [] (T x, T y) { return x > y; }); }
    friend PortableVec<bool, N> operator>= (PortableVec a, PortableVec b) noexcept { return compare (a, b, [] (T x, T y) { return x >= y; }); }
};

/** The basic operations of the portable policy: four lanes, like the x86
    baseline, so that the same kernel code runs the same way. */
struct PortableBasics
{
    static constexpr std::size_t width = 4;
    using F = PortableVec<float, width>;
    using I = PortableVec<int32_t, width>;
    using M = PortableVec<bool, width>;
    using H = PortableVec<float, 4>;

    // Copies width values with memcpy, so at needs no alignment but must have four readable
    // values.
    static F loadF (const float* at) noexcept { F v; std::memcpy (v.lane.data(), at, sizeof v.lane); return v; }
    static I loadI (const int32_t* at) noexcept { I v; std::memcpy (v.lane.data(), at, sizeof v.lane); return v; }
    static void store (float* at, F v) noexcept { std::memcpy (at, v.lane.data(), sizeof v.lane); }
    static void store (int32_t* at, I v) noexcept { std::memcpy (at, v.lane.data(), sizeof v.lane); }
    static F splat (float v) noexcept { F r; r.lane.fill (v); return r; }
    static I splat (int32_t v) noexcept { I r; r.lane.fill (v); return r; }

    static I truncate (F v) noexcept
    {
        I r;

        for (std::size_t i = 0; i < width; ++i)
        {
            const float x = v.lane[i];
            // The bounds are the open interval of floats whose truncation fits in int32_t:
            // -2147483648.0f passes and 2147483648.0f does not. A NaN fails both comparisons and,
            // like any value outside, gives the lowest integer.
            const bool inRange = x > -2147483904.0f && x < 2147483648.0f;
            r.lane[i] = inRange ? static_cast<int32_t> (x) : std::numeric_limits<int32_t>::min();
        }

        return r;
    }

    static F toFloat (I v) noexcept
    {
        F r;

        for (std::size_t i = 0; i < width; ++i)
            r.lane[i] = static_cast<float> (v.lane[i]);

        return r;
    }

    // fabs clears the sign, so -0.0f becomes 0.0f and a NaN stays NaN.
    static F abs (F v) noexcept
    {
        for (auto& x : v.lane)
            x = std::fabs (x);

        return v;
    }

    // Lane-wise m ? a : b, written back into the copy of a.
    static I select (M m, I a, I b) noexcept
    {
        for (std::size_t i = 0; i < width; ++i)
            a.lane[i] = m.lane[i] ? a.lane[i] : b.lane[i];

        return a;
    }

    static bool any (M m) noexcept
    {
        return std::any_of (m.lane.begin(), m.lane.end(), [] (bool b) { return b; });
    }

    // Lane i sets bit i, so lanes {true, false, true, false} give 0b0101 = 5.
    static uint32_t bits (M m) noexcept
    {
        uint32_t b = 0;

        for (std::size_t i = 0; i < width; ++i)
            b |= static_cast<uint32_t> (m.lane[i]) << i;

        return b;
    }

    // H and F are the same type only while width is 4, which is what lets these reuse loadF and
    // store.
    static H loadH (const float* at) noexcept { return loadF (at); }
    static void storeH (float* at, H v) noexcept { store (at, v); }
};

using PortableLanes = GenericLayout<PortableBasics>;
} // namespace

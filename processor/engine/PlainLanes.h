#pragma once

#include "VectorFloat.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace lanes
{
/** Four values of T in plain C++, each operation lane by lane, with the
    results a vector unit gives: integer sums and differences wrap, a float to integer
    conversion out of range gives the lowest integer (as x86 does), and the
    magnitude is VectorFloat's (the sign bit cleared). The lanes of the portable
    target, for the per-sample code and the diffuser's kernels alike; a
    comparison gives a Plain<bool>. */
template <typename T>
struct Plain
{
    std::array<T, 4> lane {};

    template <typename Op>
    [[nodiscard]] static auto each (Plain a, Plain b, Op op) noexcept
    {
        Plain<decltype (op (a.lane[0], b.lane[0]))> r;

        for (std::size_t i = 0; i < 4; ++i)
            r.lane[i] = op (a.lane[i], b.lane[i]);

        return r;
    }

    // Wraps around as the vector units do, where signed overflow would be undefined.
    [[nodiscard]] static T wrapped (T a, T b, bool add) noexcept
    {
        if constexpr (std::is_integral_v<T>)
        {
            using U = std::make_unsigned_t<T>;
            return static_cast<T> (add ? static_cast<U> (static_cast<U> (a) + static_cast<U> (b))
                                       : static_cast<U> (static_cast<U> (a) - static_cast<U> (b)));
        }
        else
        {
            return add ? a + b : a - b;
        }
    }

    friend Plain operator+ (Plain a, Plain b) noexcept { return each (a, b, [] (T x, T y) { return wrapped (x, y, true); }); }
    friend Plain operator- (Plain a, Plain b) noexcept { return each (a, b, [] (T x, T y) { return wrapped (x, y, false); }); }
    friend Plain operator* (Plain a, Plain b) noexcept { return each (a, b, [] (T x, T y) { return static_cast<T> (x * y); }); }
    friend Plain operator/ (Plain a, Plain b) noexcept { return each (a, b, [] (T x, T y) { return static_cast<T> (x / y); }); }
    friend Plain operator& (Plain a, Plain b) noexcept { return each (a, b, [] (T x, T y) { return static_cast<T> (x & y); }); }
    friend Plain operator| (Plain a, Plain b) noexcept { return each (a, b, [] (T x, T y) { return static_cast<T> (x | y); }); }
    friend Plain<bool> operator< (Plain a, Plain b) noexcept { return each (a, b, [] (T x, T y) { return x < y; }); }
    friend Plain<bool> operator> (Plain a, Plain b) noexcept { return each (a, b, [] (T x, T y) { return x > y; }); }
    friend Plain<bool> operator>= (Plain a, Plain b) noexcept { return each (a, b, [] (T x, T y) { return x >= y; }); }
    friend Plain<bool> operator== (Plain a, Plain b) noexcept { return each (a, b, [] (T x, T y) { return x == y; }); }
};

template <typename T>
[[nodiscard]] inline Plain<T> broadcast (T x) noexcept { return { { x, x, x, x } }; }

template <typename T>
[[nodiscard]] inline Plain<T> load (const T* p) noexcept
{
    Plain<T> v;
    std::memcpy (v.lane.data(), p, sizeof v.lane);
    return v;
}

template <typename T>
inline void store (T* p, Plain<T> v) noexcept { std::memcpy (p, v.lane.data(), sizeof v.lane); }

template <typename T>
[[nodiscard]] inline Plain<T> select (Plain<bool> m, Plain<T> a, Plain<T> b) noexcept
{
    for (std::size_t i = 0; i < 4; ++i)
        a.lane[i] = m.lane[i] ? a.lane[i] : b.lane[i];

    return a;
}

[[nodiscard]] inline Plain<float> abs (Plain<float> v) noexcept
{
    for (auto& x : v.lane)
        x = VectorFloat::magnitude (x);

    return v;
}

/** Toward zero, as a conversion of a float to an integer does. */
[[nodiscard]] inline Plain<int32_t> truncate (Plain<float> v) noexcept
{
    Plain<int32_t> r;

    for (std::size_t i = 0; i < 4; ++i)
    {
        const float x = v.lane[i];
        const bool inRange = x > -2147483904.0f && x < 2147483648.0f;
        r.lane[i] = inRange ? static_cast<int32_t> (x) : std::numeric_limits<int32_t>::min();
    }

    return r;
}

[[nodiscard]] inline Plain<float> toFloat (Plain<int32_t> v) noexcept
{
    Plain<float> r;

    for (std::size_t i = 0; i < 4; ++i)
        r.lane[i] = static_cast<float> (v.lane[i]);

    return r;
}

[[nodiscard]] inline bool any (Plain<bool> m) noexcept { return m.lane[0] || m.lane[1] || m.lane[2] || m.lane[3]; }

/** Lane i's result in bit i. */
[[nodiscard]] inline uint32_t bits (Plain<bool> m) noexcept
{
    uint32_t b = 0;

    for (std::size_t i = 0; i < 4; ++i)
        b |= static_cast<uint32_t> (m.lane[i]) << i;

    return b;
}
} // namespace lanes

#pragma once

#include "VectorFloat.h"

#include <cstdint>
#include <cstring>

// Four float (or int32) lanes as the per-sample code uses them: xsimd's SSE2
// batch on x86-64 (its baseline), its NEON batch on 64-bit ARM, and a plain
// C++ stand-in for every other machine and for builds that ask for the portable
// fallback. Each operation gives the same bits on all three: IEEE single
// precision lane by lane, and minimum and maximum as SSE's minps and maxps
// (the second operand when either is NaN).
#if ! SYLVANE_PORTABLE_SIMD && (defined (__x86_64__) || defined (_M_X64))
 #define SYLVANE_LANES_SSE2 1
#elif ! SYLVANE_PORTABLE_SIMD && (defined (__aarch64__) || defined (_M_ARM64))
 #define SYLVANE_LANES_NEON64 1
#endif

#if SYLVANE_LANES_SSE2 || SYLVANE_LANES_NEON64
 #include <xsimd/xsimd.hpp>
#endif

namespace lanes
{
#if SYLVANE_LANES_SSE2 || SYLVANE_LANES_NEON64

 #if SYLVANE_LANES_SSE2
using Arch = xsimd::sse2;
 #else
using Arch = xsimd::neon64;
 #endif

using Floats = xsimd::batch<float, Arch>;
using Ints = xsimd::batch<int32_t, Arch>;
using FloatMask = xsimd::batch_bool<float, Arch>;
using IntMask = xsimd::batch_bool<int32_t, Arch>;

static_assert (Floats::size == 4 && Ints::size == 4);

[[nodiscard]] inline Floats broadcast (float x) noexcept { return Floats (x); }
[[nodiscard]] inline Ints broadcast (int32_t x) noexcept { return Ints (x); }
[[nodiscard]] inline Floats load (const float* aligned) noexcept { return Floats::load_aligned (aligned); }
[[nodiscard]] inline Ints load (const int32_t* aligned) noexcept { return Ints::load_aligned (aligned); }
[[nodiscard]] inline Floats loadUnaligned (const float* p) noexcept { return Floats::load_unaligned (p); }
inline void store (float* aligned, Floats v) noexcept { v.store_aligned (aligned); }
inline void store (int32_t* aligned, Ints v) noexcept { v.store_aligned (aligned); }
inline void storeUnaligned (float* p, Floats v) noexcept { v.store_unaligned (p); }

[[nodiscard]] inline Floats select (FloatMask m, Floats a, Floats b) noexcept { return xsimd::select (m, a, b); }
[[nodiscard]] inline Ints select (IntMask m, Ints a, Ints b) noexcept { return xsimd::select (m, a, b); }
[[nodiscard]] inline Floats abs (Floats v) noexcept { return xsimd::abs (v); }

 #if SYLVANE_LANES_SSE2
[[nodiscard]] inline Floats min (Floats a, Floats b) noexcept { return _mm_min_ps (a, b); }
[[nodiscard]] inline Floats max (Floats a, Floats b) noexcept { return _mm_max_ps (a, b); }
[[nodiscard]] inline IntMask asIntMask (FloatMask m) noexcept { return _mm_castps_si128 (m); }
[[nodiscard]] inline FloatMask asFloatMask (IntMask m) noexcept { return _mm_castsi128_ps (m); }

[[nodiscard]] inline Floats pair (float left, float right) noexcept { return _mm_unpacklo_ps (_mm_set_ss (left), _mm_set_ss (right)); }
[[nodiscard]] inline float left (Floats v) noexcept { return _mm_cvtss_f32 (v); }
[[nodiscard]] inline float right (Floats v) noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1))); }
[[nodiscard]] inline Floats swapPairLanes (Floats v) noexcept { return _mm_shuffle_ps (v, v, _MM_SHUFFLE (3, 2, 0, 1)); }
[[nodiscard]] inline Floats lowHalves (Floats a, Floats b) noexcept { return _mm_movelh_ps (a, b); }
[[nodiscard]] inline Floats lowHalf (Floats v) noexcept { return _mm_movelh_ps (v, _mm_setzero_ps()); }
[[nodiscard]] inline Floats highHalf (Floats v) noexcept { return _mm_movehl_ps (_mm_setzero_ps(), v); }
 #else
[[nodiscard]] inline Floats min (Floats a, Floats b) noexcept { return xsimd::select (a < b, a, b); }
[[nodiscard]] inline Floats max (Floats a, Floats b) noexcept { return xsimd::select (a > b, a, b); }
[[nodiscard]] inline IntMask asIntMask (FloatMask m) noexcept { return IntMask::register_type (m); }
[[nodiscard]] inline FloatMask asFloatMask (IntMask m) noexcept { return FloatMask::register_type (m); }

[[nodiscard]] inline Floats pair (float left, float right) noexcept
{
    return vcombine_f32 (vset_lane_f32 (right, vdup_n_f32 (left), 1), vdup_n_f32 (0.0f));
}
[[nodiscard]] inline float left (Floats v) noexcept { return vgetq_lane_f32 (v, 0); }
[[nodiscard]] inline float right (Floats v) noexcept { return vgetq_lane_f32 (v, 1); }
[[nodiscard]] inline Floats swapPairLanes (Floats v) noexcept { return vcombine_f32 (vrev64_f32 (vget_low_f32 (v)), vget_high_f32 (v)); }
[[nodiscard]] inline Floats lowHalves (Floats a, Floats b) noexcept { return vcombine_f32 (vget_low_f32 (a), vget_low_f32 (b)); }
[[nodiscard]] inline Floats lowHalf (Floats v) noexcept { return vcombine_f32 (vget_low_f32 (v), vdup_n_f32 (0.0f)); }
[[nodiscard]] inline Floats highHalf (Floats v) noexcept { return vcombine_f32 (vget_high_f32 (v), vdup_n_f32 (0.0f)); }
 #endif

#else

/** One value per lane, each operation lane by lane. */
template <typename T>
struct Lanes4
{
    T lane[4];
};

/** A lane's comparison result. */
struct Mask
{
    bool lane[4];
};

using Floats = Lanes4<float>;
using Ints = Lanes4<int32_t>;
using FloatMask = Mask;
using IntMask = Mask;

template <typename T, typename Op>
[[nodiscard]] inline Lanes4<T> eachLane (Lanes4<T> a, Lanes4<T> b, Op op) noexcept
{
    return { { op (a.lane[0], b.lane[0]), op (a.lane[1], b.lane[1]), op (a.lane[2], b.lane[2]), op (a.lane[3], b.lane[3]) } };
}

template <typename T, typename Op>
[[nodiscard]] inline Mask compareLanes (Lanes4<T> a, Lanes4<T> b, Op op) noexcept
{
    return { { op (a.lane[0], b.lane[0]), op (a.lane[1], b.lane[1]), op (a.lane[2], b.lane[2]), op (a.lane[3], b.lane[3]) } };
}

[[nodiscard]] inline Floats operator+ (Floats a, Floats b) noexcept { return eachLane (a, b, [] (float x, float y) { return x + y; }); }
[[nodiscard]] inline Floats operator- (Floats a, Floats b) noexcept { return eachLane (a, b, [] (float x, float y) { return x - y; }); }
[[nodiscard]] inline Floats operator* (Floats a, Floats b) noexcept { return eachLane (a, b, [] (float x, float y) { return x * y; }); }
[[nodiscard]] inline Mask operator< (Floats a, Floats b) noexcept { return compareLanes (a, b, [] (float x, float y) { return x < y; }); }
[[nodiscard]] inline Mask operator> (Floats a, Floats b) noexcept { return compareLanes (a, b, [] (float x, float y) { return x > y; }); }
[[nodiscard]] inline Mask operator>= (Floats a, Floats b) noexcept { return compareLanes (a, b, [] (float x, float y) { return x >= y; }); }
[[nodiscard]] inline Mask operator== (Floats a, Floats b) noexcept { return compareLanes (a, b, [] (float x, float y) { return x == y; }); }

// Wraps around as the vector units do, where signed overflow would be undefined.
[[nodiscard]] inline Ints operator- (Ints a, Ints b) noexcept
{
    return eachLane (a, b, [] (int32_t x, int32_t y) { return static_cast<int32_t> (static_cast<uint32_t> (x) - static_cast<uint32_t> (y)); });
}
[[nodiscard]] inline Mask operator> (Ints a, Ints b) noexcept { return compareLanes (a, b, [] (int32_t x, int32_t y) { return x > y; }); }

template <typename T>
[[nodiscard]] inline Lanes4<T> broadcast (T x) noexcept { return { { x, x, x, x } }; }

template <typename T>
[[nodiscard]] inline Lanes4<T> load (const T* p) noexcept { return { { p[0], p[1], p[2], p[3] } }; }

[[nodiscard]] inline Floats loadUnaligned (const float* p) noexcept { return load (p); }

template <typename T>
inline void store (T* p, Lanes4<T> v) noexcept { std::memcpy (p, v.lane, sizeof (v.lane)); }

inline void storeUnaligned (float* p, Floats v) noexcept { store (p, v); }

template <typename T>
[[nodiscard]] inline Lanes4<T> select (Mask m, Lanes4<T> a, Lanes4<T> b) noexcept
{
    return { { m.lane[0] ? a.lane[0] : b.lane[0], m.lane[1] ? a.lane[1] : b.lane[1],
               m.lane[2] ? a.lane[2] : b.lane[2], m.lane[3] ? a.lane[3] : b.lane[3] } };
}

[[nodiscard]] inline Floats min (Floats a, Floats b) noexcept { return eachLane (a, b, [] (float x, float y) { return VectorFloat::min (x, y); }); }
[[nodiscard]] inline Floats max (Floats a, Floats b) noexcept { return eachLane (a, b, [] (float x, float y) { return VectorFloat::max (x, y); }); }

[[nodiscard]] inline Floats abs (Floats v) noexcept
{
    for (auto& x : v.lane)
        x = VectorFloat::magnitude (x);

    return v;
}

[[nodiscard]] inline IntMask asIntMask (FloatMask m) noexcept { return m; }
[[nodiscard]] inline FloatMask asFloatMask (IntMask m) noexcept { return m; }

[[nodiscard]] inline Floats pair (float left, float right) noexcept { return { { left, right, 0.0f, 0.0f } }; }
[[nodiscard]] inline float left (Floats v) noexcept { return v.lane[0]; }
[[nodiscard]] inline float right (Floats v) noexcept { return v.lane[1]; }
[[nodiscard]] inline Floats swapPairLanes (Floats v) noexcept { return { { v.lane[1], v.lane[0], v.lane[2], v.lane[3] } }; }
[[nodiscard]] inline Floats lowHalves (Floats a, Floats b) noexcept { return { { a.lane[0], a.lane[1], b.lane[0], b.lane[1] } }; }
[[nodiscard]] inline Floats lowHalf (Floats v) noexcept { return { { v.lane[0], v.lane[1], 0.0f, 0.0f } }; }
[[nodiscard]] inline Floats highHalf (Floats v) noexcept { return { { v.lane[2], v.lane[3], 0.0f, 0.0f } }; }

#endif

/** All four lanes 0. */
[[nodiscard]] inline Floats zero() noexcept { return broadcast (0.0f); }
} // namespace lanes

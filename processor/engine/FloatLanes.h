#pragma once

#include "PlainLanes.h"

#include <cstdint>

// Four float (or int32) lanes as the engine's per-sample code uses them, the
// same vectors the diffuser's kernels of the build's baseline run on: xsimd's
// SSE2 batch on x86-64 (its baseline), its NEON batch on 64-bit ARM, and the
// plain C++ lanes (PlainLanes.h) for every other machine and for builds that
// ask for the portable fallback. Each operation gives the same bits on all
// three: IEEE single precision lane by lane, and minimum and maximum as
// below.
#if ! SYLVANE_PORTABLE_SIMD && (defined (__x86_64__) || defined (_M_X64))
 #define SYLVANE_LANES_SSE2 1
#elif ! SYLVANE_PORTABLE_SIMD && (defined (__aarch64__) || defined (_M_ARM64))
 #define SYLVANE_LANES_NEON64 1
#endif

#if SYLVANE_LANES_SSE2 || SYLVANE_LANES_NEON64
 #include "XsimdLanes.h"
#endif

// A stereo sample as the per-sample code carries it: left in lane 0, right in
// lane 1, zeros in lanes 2 and 3 (pair(), left(), right()), so that both
// channels go through each step as one operation.
namespace lanes
{
#if SYLVANE_LANES_SSE2 || SYLVANE_LANES_NEON64

 #if SYLVANE_LANES_SSE2
using Arch = xsimd::sse2;
 #else
using Arch = xsimd::neon64;
 #endif

using Vectors = Xsimd<Arch>;
using Floats = Vectors::F;
using Ints = Vectors::I;
using FloatMask = Vectors::FloatMask;
using IntMask = Vectors::M;

static_assert (Vectors::width == 4);

[[nodiscard]] inline Floats broadcast (float x) noexcept { return Vectors::splat (x); }
[[nodiscard]] inline Ints broadcast (int32_t x) noexcept { return Vectors::splat (x); }
[[nodiscard]] inline Floats load (const float* aligned) noexcept { return Vectors::loadAligned (aligned); }
[[nodiscard]] inline Ints load (const int32_t* aligned) noexcept { return Vectors::loadAligned (aligned); }
[[nodiscard]] inline Floats loadUnaligned (const float* p) noexcept { return Vectors::loadF (p); }
inline void store (float* aligned, Floats v) noexcept { Vectors::storeAligned (aligned, v); }
inline void store (int32_t* aligned, Ints v) noexcept { Vectors::storeAligned (aligned, v); }
inline void storeUnaligned (float* p, Floats v) noexcept { Vectors::store (p, v); }

[[nodiscard]] inline Floats select (FloatMask m, Floats a, Floats b) noexcept { return Vectors::select (m, a, b); }
[[nodiscard]] inline Ints select (IntMask m, Ints a, Ints b) noexcept { return Vectors::select (m, a, b); }
[[nodiscard]] inline Floats abs (Floats v) noexcept { return Vectors::abs (v); }

 #if SYLVANE_LANES_SSE2
// The minimum and maximum below in one instruction each: minps and maxps are that rule.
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

using Floats = Plain<float>;
using Ints = Plain<int32_t>;
using FloatMask = Plain<bool>;
using IntMask = Plain<bool>;

[[nodiscard]] inline Floats loadUnaligned (const float* p) noexcept { return load (p); }
inline void storeUnaligned (float* p, Floats v) noexcept { store (p, v); }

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

#if ! SYLVANE_LANES_SSE2
/** The minimum and maximum of every target, lane by lane: a < b ? a : b and
    a > b ? a : b, so the second operand where either is NaN (as SSE's minps
    and maxps, and as VectorFloat::min and max in scalar code). */
[[nodiscard]] inline Floats min (Floats a, Floats b) noexcept { return select (a < b, a, b); }
[[nodiscard]] inline Floats max (Floats a, Floats b) noexcept { return select (a > b, a, b); }
#endif

/** All four lanes 0. */
[[nodiscard]] inline Floats zero() noexcept { return broadcast (0.0f); }
} // namespace lanes

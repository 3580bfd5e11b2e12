#pragma once

#include "FloatLanes.h"

#if SYLVANE_PORTABLE_SIMD && (defined (__SSE2__) || defined (_M_X64))
 #include <emmintrin.h>
#endif

//==============================================================================
/**
    A stereo sample as the per-sample code carries it: left in lane 0, right in
    lane 1 of a vector, zeros in lanes 2 and 3, so that both channels go through
    each step as one operation.
*/
struct StereoPair
{
    [[nodiscard]] static lanes::Floats of (float left, float right) noexcept { return lanes::pair (left, right); }

    [[nodiscard]] static float left (lanes::Floats pair) noexcept { return lanes::left (pair); }

    [[nodiscard]] static float right (lanes::Floats pair) noexcept { return lanes::right (pair); }

#if SYLVANE_PORTABLE_SIMD && (defined (__SSE2__) || defined (_M_X64))
    // The diffuser's own SSE registers, for as long as it has no portable form.
    [[nodiscard]] static float left (__m128 pair) noexcept { return _mm_cvtss_f32 (pair); }

    [[nodiscard]] static float right (__m128 pair) noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (pair, pair, _MM_SHUFFLE (1, 1, 1, 1))); }
#endif
};

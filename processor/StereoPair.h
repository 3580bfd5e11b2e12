#pragma once

#include <emmintrin.h>

//==============================================================================
/**
    A stereo sample as the per-sample code carries it: left in lane 0, right in
    lane 1 of a vector, zeros in lanes 2 and 3, so that both channels go through
    each step as one operation.
*/
struct StereoPair
{
    [[nodiscard]] static __m128 of (float left, float right) noexcept
    {
        return _mm_unpacklo_ps (_mm_set_ss (left), _mm_set_ss (right));
    }

    [[nodiscard]] static float left (__m128 pair) noexcept { return _mm_cvtss_f32 (pair); }

    [[nodiscard]] static float right (__m128 pair) noexcept
    {
        return _mm_cvtss_f32 (_mm_shuffle_ps (pair, pair, _MM_SHUFFLE (1, 1, 1, 1)));
    }
};

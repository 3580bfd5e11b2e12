#pragma once

#include "DiffuserKernelBase.h"
#include "DiffuserLanes.h"

#include <xsimd/xsimd.hpp>

namespace
{
/** The basic operations of a policy over xsimd's batches of architecture A,
    with the four-float chain vectors of architecture HalfA. */
template <typename A, typename HalfA>
struct XsimdBasics
{
    using F = xsimd::batch<float, A>;
    using I = xsimd::batch<int32_t, A>;
    using M = xsimd::batch_bool<int32_t, A>;
    using H = xsimd::batch<float, HalfA>;
    static constexpr std::size_t width = F::size;
    static_assert (H::size == 4);

    static F loadF (const float* at) noexcept { return F::load_unaligned (at); }
    static I loadI (const int32_t* at) noexcept { return I::load_unaligned (at); }
    static void store (float* at, F v) noexcept { v.store_unaligned (at); }
    static void store (int32_t* at, I v) noexcept { v.store_unaligned (at); }
    static F splat (float v) noexcept { return F (v); }
    static I splat (int32_t v) noexcept { return I (v); }

    /** Toward zero, as a conversion of a float to an integer does. */
    static I truncate (F v) noexcept { return xsimd::batch_cast<int32_t> (v); }
    static F toFloat (I v) noexcept { return xsimd::batch_cast<float> (v); }
    static F abs (F v) noexcept { return xsimd::abs (v); }
    static I select (M m, I a, I b) noexcept { return xsimd::select (m, a, b); }
    static bool any (M m) noexcept { return xsimd::any (m); }

    static uint32_t bits (M m) noexcept
    {
        alignas (32) bool lanes[width];
        m.store_aligned (lanes);
        uint32_t b = 0;

        for (std::size_t i = 0; i < width; ++i)
            b |= static_cast<uint32_t> (lanes[i]) << i;

        return b;
    }

    static H loadH (const float* at) noexcept { return H::load_unaligned (at); }
    static void storeH (float* at, H v) noexcept { v.store_unaligned (at); }
};

#if defined (__SSE2__) || defined (_M_X64)
/** The (left, right) pair in the low or the high half of w, to at: one 64-bit store. */
SYLVANE_KERNEL_INLINE void storeHalfOf (float* at, __m128 w, std::size_t half) noexcept
{
    if (half == 0)
        _mm_storel_pi (reinterpret_cast<__m64*> (at), w);
    else
        _mm_storeh_pi (reinterpret_cast<__m64*> (at), w);
}
#endif
} // namespace

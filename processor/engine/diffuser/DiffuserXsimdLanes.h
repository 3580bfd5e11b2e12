#pragma once

#include "DiffuserKernelBase.h"
#include "DiffuserLanes.h"

#include "processor/engine/XsimdLanes.h"

namespace
{
/** The basic operations of a policy over the engine's xsimd lanes of
    architecture A, with the four-float chain vectors of architecture HalfA. */
template <typename A, typename HalfA>
struct XsimdBasics : lanes::Xsimd<A>
{
    using H = xsimd::batch<float, HalfA>;
    static_assert (H::size == 4);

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

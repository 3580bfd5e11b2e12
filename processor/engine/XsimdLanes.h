#pragma once

#include <xsimd/xsimd.hpp>

#include <cstddef>
#include <cstdint>

namespace lanes
{
/** xsimd's batches of architecture A as the engine uses them: its float and
    int32 vectors, the mask of an int comparison, and the loads, stores and
    conversions the per-sample code and the diffuser's kernels share. Each
    architecture is its own instantiation, so code built for one instruction
    set (AVX2's kernels) never shares a function with code built for another. */
template <typename A>
struct Xsimd
{
    using F = xsimd::batch<float, A>;
    using I = xsimd::batch<int32_t, A>;
    using M = xsimd::batch_bool<int32_t, A>;
    using FloatMask = xsimd::batch_bool<float, A>;
    static constexpr std::size_t width = F::size;

    static F loadF (const float* at) noexcept { return F::load_unaligned (at); }
    static I loadI (const int32_t* at) noexcept { return I::load_unaligned (at); }
    static F loadAligned (const float* at) noexcept { return F::load_aligned (at); }
    static I loadAligned (const int32_t* at) noexcept { return I::load_aligned (at); }
    static void store (float* at, F v) noexcept { v.store_unaligned (at); }
    static void store (int32_t* at, I v) noexcept { v.store_unaligned (at); }
    static void storeAligned (float* at, F v) noexcept { v.store_aligned (at); }
    static void storeAligned (int32_t* at, I v) noexcept { v.store_aligned (at); }
    static F splat (float v) noexcept { return F (v); }
    static I splat (int32_t v) noexcept { return I (v); }

    /** Toward zero, as a conversion of a float to an integer does. */
    static I truncate (F v) noexcept { return xsimd::batch_cast<int32_t> (v); }
    static F toFloat (I v) noexcept { return xsimd::batch_cast<float> (v); }
    static F abs (F v) noexcept { return xsimd::abs (v); }
    static F select (FloatMask m, F a, F b) noexcept { return xsimd::select (m, a, b); }
    static I select (M m, I a, I b) noexcept { return xsimd::select (m, a, b); }
    static bool any (M m) noexcept { return xsimd::any (m); }

    /** Lane i's result in bit i. */
    static uint32_t bits (M m) noexcept
    {
        alignas (32) bool each[width];
        m.store_aligned (each);
        uint32_t b = 0;

        for (std::size_t i = 0; i < width; ++i)
            b |= static_cast<uint32_t> (each[i]) << i;

        return b;
    }
};
} // namespace lanes

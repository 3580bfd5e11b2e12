// The diffuser's kernels for the x86-64 baseline: four stages to a vector.
#include "DiffuserKernel.h"
#include "DiffuserXsimdLanes.h"

namespace
{
struct Sse2Lanes : GenericLayout<XsimdBasics<xsimd::sse2, xsimd::sse2>>
{
    static SYLVANE_KERNEL_INLINE uint32_t bits (M m) noexcept
    {
        return static_cast<uint32_t> (_mm_movemask_ps (_mm_castsi128_ps (m)));
    }

    static SYLVANE_KERNEL_INLINE void storeInterleaved (float* out, F a, F b) noexcept
    {
        store (out, xsimd::zip_lo (a, b));
        store (out + 4, xsimd::zip_hi (a, b));
    }

    static SYLVANE_KERNEL_INLINE void neighbours (float* const* lines, const std::array<DiffuserLayout::StageArray<int32_t>, 2>& index,
                            std::size_t k, F& older, F& newer) noexcept
    {
        // Each load brings (left, right) at j and at j + 1; a stage's left pair
        // comes from its left read and its right pair from its right read.
        const auto both = [lines, &index] (std::size_t s) noexcept
        {
            const float* const line = lines[s];
            const auto jl = static_cast<std::ptrdiff_t> (index[0][s]);
            const auto jr = static_cast<std::ptrdiff_t> (index[1][s]);
            return _mm_shuffle_ps (_mm_loadu_ps (line + 2 * jl), _mm_loadu_ps (line + 2 * jr), _MM_SHUFFLE (3, 1, 2, 0));
        };

        const __m128 first = both (k);
        const __m128 second = both (k + 1);
        older = _mm_shuffle_ps (first, second, _MM_SHUFFLE (2, 0, 2, 0));
        newer = _mm_shuffle_ps (first, second, _MM_SHUFFLE (3, 1, 3, 1));
    }

    static SYLVANE_KERNEL_INLINE void storeMemories (float* memory, F, F updated, int running) noexcept
    {
        if (running >= 2)
            store (memory, updated);
        else
            storeHalfOf (memory, updated, 0);
    }

    static SYLVANE_KERNEL_INLINE void scatterPairs (float* at, F v) noexcept
    {
        storeHalfOf (at, v, 0);
        storeHalfOf (at + 4, v, 1);
    }

    static SYLVANE_KERNEL_INLINE void storePair (float* at, H w, std::size_t half) noexcept { storeHalfOf (at, w, half); }
};
} // namespace

const DiffuserKernels& sse2DiffuserKernels() noexcept
{
    return DiffuserKernel<Sse2Lanes>::table (DiffuserTarget::sse2);
}

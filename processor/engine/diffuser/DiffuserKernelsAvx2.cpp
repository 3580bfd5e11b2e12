// The diffuser's kernels for x86-64 processors with AVX2: eight stages to a
// vector, four samples' chains at once, and the one- and two-sample chains in
// the three-operand encoding. Built with -mavx2; reached only where the
// processor has it.
#include "DiffuserKernel.h"
#include "DiffuserXsimdLanes.h"

namespace
{
// The chains of one or two samples take SSE4.2's batches, which AVX2 implies:
// the baseline source instantiates xsimd's SSE2 batches, and no copy of those
// built here may replace its own.
struct Avx2Lanes : GenericLayout<XsimdBasics<xsimd::avx2, xsimd::sse4_2>>
{
    static SYLVANE_KERNEL_INLINE void halfTurn (const F* modulator, F* turned) noexcept
    {
        // The upper half of one group and the lower half of the next.
        turned[0] = _mm256_permute2f128_ps (modulator[1], modulator[2], 0x21);
        turned[1] = _mm256_permute2f128_ps (modulator[2], modulator[0], 0x21);
        turned[2] = _mm256_permute2f128_ps (modulator[0], modulator[1], 0x21);
    }

    static SYLVANE_KERNEL_INLINE uint32_t bits (M m) noexcept
    {
        return static_cast<uint32_t> (_mm256_movemask_ps (_mm256_castsi256_ps (m)));
    }

    static SYLVANE_KERNEL_INLINE void storeInterleaved (float* out, F a, F b) noexcept
    {
        // Unpacking works within each half, so the halves are put in order after.
        const __m256 low = _mm256_unpacklo_ps (a, b);
        const __m256 high = _mm256_unpackhi_ps (a, b);
        _mm256_storeu_ps (out, _mm256_permute2f128_ps (low, high, 0x20));
        _mm256_storeu_ps (out + 8, _mm256_permute2f128_ps (low, high, 0x31));
    }

    static SYLVANE_KERNEL_INLINE void neighbours (float* const* lines, const std::array<DiffuserLayout::StageArray<int32_t>, 2>& index,
                            std::size_t k, F& older, F& newer) noexcept
    {
        const auto at = [lines, &index] (std::size_t s, std::size_t c) noexcept
        {
            return lines[s] + 2 * static_cast<std::ptrdiff_t> (index[c][s]);
        };

        // Stages k and k + 2 in one vector, k + 1 and k + 3 in the other.
        const __m256 first = _mm256_shuffle_ps (_mm256_loadu2_m128 (at (k + 2, 0), at (k, 0)),
                                                _mm256_loadu2_m128 (at (k + 2, 1), at (k, 1)), _MM_SHUFFLE (3, 1, 2, 0));
        const __m256 second = _mm256_shuffle_ps (_mm256_loadu2_m128 (at (k + 3, 0), at (k + 1, 0)),
                                                 _mm256_loadu2_m128 (at (k + 3, 1), at (k + 1, 1)), _MM_SHUFFLE (3, 1, 2, 0));
        older = _mm256_shuffle_ps (first, second, _MM_SHUFFLE (2, 0, 2, 0));
        newer = _mm256_shuffle_ps (first, second, _MM_SHUFFLE (3, 1, 3, 1));
    }

    static SYLVANE_KERNEL_INLINE void storeMemories (float* memory, F previous, F updated, int running) noexcept
    {
        if (running >= 4)
        {
            store (memory, updated);
            return;
        }

        const __m256i lane = _mm256_setr_epi32 (0, 0, 1, 1, 2, 2, 3, 3);
        const __m256 keep = _mm256_castsi256_ps (_mm256_cmpgt_epi32 (_mm256_set1_epi32 (running), lane));
        _mm256_storeu_ps (memory, _mm256_blendv_ps (previous, updated, keep));
    }

    static SYLVANE_KERNEL_INLINE void scatterPairs (float* at, F pairs) noexcept
    {
        const __m128 low = _mm256_castps256_ps128 (pairs);
        const __m128 high = _mm256_extractf128_ps (pairs, 1);
        storeHalfOf (at, low, 0);
        storeHalfOf (at + 4, low, 1);
        storeHalfOf (at + 8, high, 0);
        storeHalfOf (at + 12, high, 1);
    }

    static SYLVANE_KERNEL_INLINE void storePair (float* at, H w, std::size_t half) noexcept { storeHalfOf (at, w, half); }

    /** Pair s of four samples' pairs. */
    static SYLVANE_KERNEL_INLINE void storePair (float* at, F w, std::size_t s) noexcept
    {
        const __m128 half = s < 2 ? _mm256_castps256_ps128 (w) : _mm256_extractf128_ps (w, 1);
        storePair (at, H (half), s % 2);
    }

    /** Four stages' (left, right) pairs of four samples, one vector per sample,
        to each stage's eight floats: the four samples' pairs in order. */
    static SYLVANE_KERNEL_INLINE void toOcts (float* octs, F s0, F s1, F s2, F s3) noexcept
    {
        const __m256d a = _mm256_castps_pd (s0), b = _mm256_castps_pd (s1), c = _mm256_castps_pd (s2), d = _mm256_castps_pd (s3);
        const __m256d t0 = _mm256_unpacklo_pd (a, b), t1 = _mm256_unpackhi_pd (a, b);
        const __m256d t2 = _mm256_unpacklo_pd (c, d), t3 = _mm256_unpackhi_pd (c, d);
        auto* const out = reinterpret_cast<double*> (octs);
        _mm256_storeu_pd (out, _mm256_permute2f128_pd (t0, t2, 0x20));
        _mm256_storeu_pd (out + 4, _mm256_permute2f128_pd (t1, t3, 0x20));
        _mm256_storeu_pd (out + 8, _mm256_permute2f128_pd (t0, t2, 0x31));
        _mm256_storeu_pd (out + 12, _mm256_permute2f128_pd (t1, t3, 0x31));
    }

    // A quad's io holds two samples' pairs in each half: each half in as it was
    // stored and out as it will be read, one 16-byte vector each, so that no
    // access waits on a store of another size.
    static SYLVANE_KERNEL_INLINE F loadIo (const float* io) noexcept
    {
        return _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_loadu_ps (io)), _mm_loadu_ps (io + 4), 1);
    }

    static SYLVANE_KERNEL_INLINE void storeIo (float* io, F y) noexcept
    {
        _mm_storeu_ps (io, _mm256_castps256_ps128 (y));
        _mm_storeu_ps (io + 4, _mm256_extractf128_ps (y, 1));
    }
};
} // namespace

const DiffuserKernels& avx2DiffuserKernels() noexcept
{
    return DiffuserKernel<Avx2Lanes>::table (DiffuserTarget::avx2);
}

#pragma once

#include "DiffuserKernelBase.h"

//==============================================================================
// The diffuser's interpolated reads: every running stage's line read at its
// fractional position through a first-order allpass interpolator, and the
// products with the coefficients the chain adds, for one sample or for the
// four of a quad. Written once over a lane policy (see DiffuserKernel.h).
namespace
{
template <typename L>
struct DiffuserInterpolation : DiffuserKernelBase<L>
{
    using Base = DiffuserKernelBase<L>;
    using typename Base::F;
    using Base::numStages;
    using Base::numSlots;
    using Base::stagesPerVector;

    /** Interpolated reads v = older + a (newer - memory) of the stages of one
        vector from k on, both channels, and the chain's products c v and -s v
        into a slot. A stage that does not run keeps its memory. */
    static SYLVANE_KERNEL_INLINE void interpolateGroup (DiffuserCore& d, std::size_t k, int running, std::size_t slot) noexcept
    {
        auto& chain = d.chain;
        F older, newer;
        L::neighbours (d.lines.lineData.data(), chain.readIndex[slot], k, older, newer);

        float* const memory = &d.interpolated[2 * k];
        const F previous = L::loadF (memory);
        const F v = older + L::loadF (&chain.allpassPair[slot][2 * k]) * (newer - previous);
        L::storeMemories (memory, previous, v, running);

        L::scatterPairs (&chain.coefProduct[4 * k + 2 * slot], v * L::loadF (&chain.coefPair[2 * k]));
        L::scatterPairs (&chain.negSineProduct[4 * k + 2 * slot], v * L::loadF (&chain.negSinePair[2 * k]));
    }

    static inline void interpolate (DiffuserCore& d, std::size_t slot) noexcept
    {
        const auto n = d.chain.activeStages;

        if (n == static_cast<int> (numStages))
        {
           #pragma GCC unroll 12
            for (std::size_t k = 0; k < numStages; k += stagesPerVector)
                interpolateGroup (d, k, static_cast<int> (stagesPerVector), slot);

            return;
        }

        for (int k = 0; k < n; k += static_cast<int> (stagesPerVector))
            interpolateGroup (d, static_cast<std::size_t> (k), n - k, slot);
    }

    /** interpolateGroup() for the four samples of a quad, one after the other,
        with the products going to each stage's eight floats in one go. */
    static SYLVANE_KERNEL_INLINE void interpolateGroupOfQuad (DiffuserCore& d, std::size_t k, int running) noexcept
    {
        auto& chain = d.chain;
        F older[numSlots], newer[numSlots], v[numSlots];

        for (std::size_t s = 0; s < numSlots; ++s)
            L::neighbours (d.lines.lineData.data(), chain.readIndex[s], k, older[s], newer[s]);

        float* const memory = &d.interpolated[2 * k];
        const F previous = L::loadF (memory);
        F last = previous;

        for (std::size_t s = 0; s < numSlots; ++s)
        {
            v[s] = older[s] + L::loadF (&chain.allpassPair[s][2 * k]) * (newer[s] - last);
            last = v[s];
        }

        L::storeMemories (memory, previous, last, running);

        const F coefPair = L::loadF (&chain.coefPair[2 * k]);
        const F negSinePair = L::loadF (&chain.negSinePair[2 * k]);
        L::toOcts (&chain.coefProducts[8 * k], v[0] * coefPair, v[1] * coefPair, v[2] * coefPair, v[3] * coefPair);
        L::toOcts (&chain.negSineProducts[8 * k], v[0] * negSinePair, v[1] * negSinePair, v[2] * negSinePair, v[3] * negSinePair);
    }

    /** The interpolated reads of the four samples of a quad, whose positions are set. */
    static SYLVANE_KERNEL_INLINE void interpolateQuad (DiffuserCore& d) noexcept
    {
        const auto n = d.chain.activeStages;

        if (n == static_cast<int> (numStages))
        {
           #pragma GCC unroll 6
            for (std::size_t k = 0; k < numStages; k += stagesPerVector)
                interpolateGroupOfQuad (d, k, static_cast<int> (stagesPerVector));

            return;
        }

        for (int k = 0; k < n; k += static_cast<int> (stagesPerVector))
            interpolateGroupOfQuad (d, static_cast<std::size_t> (k), n - k);
    }
};
} // namespace

#pragma once

#include "DiffuserKernelBase.h"

//==============================================================================
// The diffuser's allpass chain: the only serial part, one multiply and one add
// deep per stage, for one sample, two samples side by side, or four where a
// vector holds four pairs. Written once over a lane policy (see DiffuserKernel.h).
namespace
{
template <typename L>
struct DiffuserChainKernel : DiffuserKernelBase<L>
{
    using Base = DiffuserKernelBase<L>;
    using typename Base::F;
    using typename Base::H;
    using Base::numStages;
    using Base::numSlots;

    /** Writes one (left, right) pair, lanes 2 half and 2 half + 1 of w, at a
        position of stage k's line, and to the wrap pair that copies the
        position if there is one. */
    template <typename V>
    static SYLVANE_KERNEL_INLINE void writeAtEdge (DiffuserCore& d, std::size_t k, int position, V w, std::size_t half) noexcept
    {
        const auto store = [w, half] (float* at) noexcept { L::storePair (at, w, half); };
        auto& lines = d.lines;

        store (lines.lineData[k] + 2 * static_cast<std::ptrdiff_t> (position));

        if (position == lines.lineMask[k])
            store (lines.wrapPairs + 4 * k);

        if (position == 0)
            store (lines.wrapPairs + 4 * k + 2);
    }

    /** One lattice stage. x holds the stage's (left, right) input in lanes 0 and
        1 and, in a paired chain, the second sample's in lanes 2 and 3 (alone,
        those lanes carry harmless finite values); it comes back with the stage's
        outputs in the same lanes. What waits for x is one multiply and one add
        for the output, and as much for the written pairs. Unless atEdge, no
        write position of this sample is index 0 or index mask, so no wrap pair
        is written, and a pair's second write follows its first. */
    template <bool paired, bool atEdge>
    static SYLVANE_KERNEL_INLINE H runStage (DiffuserCore& d, std::size_t k, H x) noexcept
    {
        auto& chain = d.chain;
        float* const line = d.lines.lineData[k];
        const H y = x * L::loadH (&chain.coefOct[8 * k]) + L::loadH (&chain.negSineProduct[4 * k]);
        const H w = x * L::loadH (&chain.sineOct[8 * k]) + L::loadH (&chain.coefProduct[4 * k]);
        const auto first = static_cast<std::ptrdiff_t> (chain.writeIndex[0][k]);

        if constexpr (! atEdge)
        {
            if constexpr (paired)
                L::storeH (line + 2 * first, w);
            else
                L::storePair (line + 2 * first, w, 0);
        }
        else
        {
            writeAtEdge (d, k, static_cast<int> (first), w, 0);

            if constexpr (paired)
                writeAtEdge (d, k, chain.writeIndex[1][k], w, 1);
        }

        return y;
    }

    /** The chain of stages from 0 to the active count, with step (k, x)
        running stage k. */
    template <typename V, typename Step>
    static SYLVANE_KERNEL_INLINE V runStages (std::size_t n, V x, Step&& step) noexcept
    {
        std::size_t k = 0;

        // The loop's own counting and branching would otherwise be a large share
        // of the chain's instructions. The whole chain, the usual case, is
        // unrolled completely, so every stage's offsets are constants; shorter
        // chains run four stages per round.
        if (n == numStages)
        {
           #pragma GCC unroll 24
            for (; k < numStages; ++k)
                x = step (k, x);
        }

        for (; k + 4 <= n; k += 4)
        {
            x = step (k, x);
            x = step (k + 1, x);
            x = step (k + 2, x);
            x = step (k + 3, x);
        }

        for (; k < n; ++k)
            x = step (k, x);

        return x;
    }

    template <bool paired>
    static SYLVANE_KERNEL_INLINE H runChain (DiffuserCore& d, H x) noexcept
    {
        const auto n = static_cast<std::size_t> (d.chain.activeStages);
        const auto edges = d.chain.edges[0] | (paired ? d.chain.edges[1] : 0u);

        if (edges == 0)
            return runStages (n, x, [&d] (std::size_t k, H v) noexcept { return runStage<paired, false> (d, k, v); });

        return runStages (n, x, [&d] (std::size_t k, H v) noexcept { return runStage<paired, true> (d, k, v); });
    }

    static void process (DiffuserCore& d, float& left, float& right) noexcept
    {
        alignas (16) float io[4] { left, right, left, right };
        L::storeH (io, runChain<false> (d, L::loadH (io)));
        left = io[0];
        right = io[1];
    }

    static void processPair (DiffuserCore& d, float* io) noexcept
    {
        L::storeH (io, runChain<true> (d, L::loadH (io)));
    }

    /** runStage() for four samples at once, one (left, right) pair each in x.
        Unless atEdge, the four writes are four consecutive positions, none of
        them index 0 or index mask. */
    template <bool atEdge>
    static SYLVANE_KERNEL_INLINE F runQuadStage (DiffuserCore& d, std::size_t k, F x) noexcept
    {
        auto& chain = d.chain;
        float* const line = d.lines.lineData[k];
        const F y = x * L::loadF (&chain.coefOct[8 * k]) + L::loadF (&chain.negSineProducts[8 * k]);
        const F w = x * L::loadF (&chain.sineOct[8 * k]) + L::loadF (&chain.coefProducts[8 * k]);

        if constexpr (! atEdge)
        {
            L::store (line + 2 * static_cast<std::ptrdiff_t> (chain.writeIndex[0][k]), w);
        }
        else
        {
            for (std::size_t s = 0; s < numSlots; ++s)
                writeAtEdge (d, k, chain.writeIndex[s][k], w, s);
        }

        return y;
    }

    /** Four samples' chains at once (see Diffuser::processQuad()). */
    static void processQuad (DiffuserCore& d, float* io) noexcept
    {
        const auto n = static_cast<std::size_t> (d.chain.activeStages);
        const auto& e = d.chain.edges;
        const F x = L::loadIo (io);
        const F y = (e[0] | e[1] | e[2] | e[3]) == 0
                        ? runStages (n, x, [&d] (std::size_t k, F v) noexcept { return runQuadStage<false> (d, k, v); })
                        : runStages (n, x, [&d] (std::size_t k, F v) noexcept { return runQuadStage<true> (d, k, v); });
        L::storeIo (io, y);
    }
};
} // namespace

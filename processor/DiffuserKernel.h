#pragma once

#include "DiffuserCore.h"
#include "DiffuserTargets.h"

#include <atomic>
#include <type_traits>

//==============================================================================
// The diffuser's per-sample steps, written once over a lane policy L (see
// DiffuserLanes.h) and instantiated by each target's own source. Every target
// performs the same operations on the same values in the same order, lane by
// lane, so all give the same bits; they differ in how many stages a vector
// holds (L::width) and in the data movements of their policy.
//
// In an unnamed namespace: a source built for AVX2 must not hand the others a
// copy of anything they could call.
namespace
{
template <typename L>
struct DiffuserKernel
{
    using F = typename L::F;
    using I = typename L::I;
    using H = typename L::H;
    static constexpr auto width = L::width;
    static constexpr auto numStages = static_cast<std::size_t> (DiffuserLayout::numStages);
    static constexpr auto numSlots = DiffuserLayout::numSlots;
    static constexpr auto numGroups = numStages / width;
    static constexpr auto stagesPerVector = width / 2;
    static_assert (numStages % width == 0 && width <= 32);

    //==============================================================================
    /** Modulators, positions, read and write indices of a slot. */
    static inline void positions (DiffuserCore& d, float inputGain, float rate, std::size_t slot) noexcept
    {
        const F one = L::splat (1.0f), two = L::splat (2.0f), three = L::splat (3.0f);
        const F rateV = L::splat (rate), gainV = L::splat (inputGain);

        // Modulators: a triangle bent by a smoothstep, +1 at phase 0, -1 at phase 0.5.
        F modulator[numGroups];

        for (std::size_t q = 0; q < numGroups; ++q)
        {
            const auto o = width * q;
            F ph = L::loadF (&d.phase[o]);
            ph = ph + (L::loadF (&d.increment[o]) * rateV) * gainV;
            ph = ph - L::toFloat (L::truncate (ph));
            L::store (&d.phase[o], ph);

            const F t = L::abs (two * ph - one);
            const F h = ((three - two * t) * t) * t;
            modulator[q] = two * h - one;
            L::store (&d.lfo[o], modulator[q]);
        }

        // The right channel's stage k follows the modulator of stage k + 12.
        F rightModulator[numGroups];
        L::halfTurn (modulator, rightModulator);

        const F fractionOffset = L::splat (0.618f);
        const I oneI = L::splat (int32_t { 1 }), zeroI = L::splat (int32_t { 0 });
        auto& chain = d.chain;
        auto& lines = d.lines;
        uint32_t edges = 0;

        for (std::size_t q = 0; q < numGroups; ++q)
        {
            const auto o = width * q;
            const I mask = L::loadI (&lines.lineMask[o]);
            const I wrap = L::loadI (&lines.wrapIndex[o]);
            const I w = L::loadI (&lines.writePosition[o]);
            const I newest = w - oneI;
            F pairCoef[2];

            for (std::size_t c = 0; c < 2; ++c)
            {
                const F pos = L::loadF (&d.baseDelay[c][o]) + L::loadF (&d.swing[c][o]) * (c == 0 ? modulator[q] : rightModulator[q]);

                // pos - 0.618 is at least 1, so truncation is the floor.
                const I whole = L::truncate (pos - fractionOffset);
                const F frac = pos - L::toFloat (whole);
                pairCoef[c] = (one - frac) / (one + frac);

                // A read at index mask takes its pair from the wrap pairs.
                const I j = (newest - whole) & mask;
                L::store (&chain.readIndex[slot][c][o], L::select (j == mask, wrap, j));
            }

            L::storeInterleaved (&chain.allpassPair[slot][2 * o], pairCoef[0], pairCoef[1]);

            // This sample writes at the current positions; the stages that run move on by one.
            L::store (&chain.writeIndex[slot][o], w);
            const I ran = L::loadI (&d.stageStep[o]);
            L::store (&lines.writePosition[o], (w + ran) & mask);

            edges |= L::bits (((w == zeroI) | (w == mask)) & (ran == oneI)) << o;
        }

        chain.edges[slot] = edges;
    }

    /** Positions still holding sound from before a clear that this slot's reads
        are about to see are zeroed now, before the chain reads them. */
    static inline void zeroStaleReads (DiffuserCore& d, std::size_t slot) noexcept
    {
        auto& lines = d.lines;
        const I oneI = L::splat (int32_t { 1 });

        for (std::size_t q = 0; q < numGroups; ++q)
        {
            const auto o = width * q;
            const I start = L::loadI (&lines.clearStart[o]);
            const I written = L::loadI (&lines.clearWritten[o]);
            const I limit = L::loadI (&lines.clearLimit[o]);
            const I mask = L::loadI (&lines.lineMask[o]);
            const I wrap = L::loadI (&lines.wrapIndex[o]);
            bool stale = false;

            for (std::size_t c = 0; c < 2; ++c)
            {
                const I readAt = L::loadI (&d.chain.readIndex[slot][c][o]);
                const I j = L::select (readAt == wrap, mask, readAt);

                for (const I index : { j, j + oneI })
                {
                    const I offset = (index - start) & mask;
                    stale = stale || L::any ((offset >= written) & (limit > offset));
                }
            }

            if (stale)
                lines.zeroStaleReads (o, width, d.chain.readIndex[slot]);

            // This sample's writes, by the stages that run.
            L::store (&lines.clearWritten[o], written + L::loadI (&d.stageStep[o]));
        }
    }

    /** Interpolated reads v = older + a (newer - memory) of the stages of one
        vector from k on, both channels, and the chain's products c v and -s v
        into a slot. A stage that does not run keeps its memory. */
    static inline void interpolateGroup (DiffuserCore& d, std::size_t k, int running, std::size_t slot) noexcept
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

    static void advance (DiffuserCore& d, float inputGain, float rate, std::size_t slot) noexcept
    {
        positions (d, inputGain, rate, slot);

        if (d.lines.clearPending)
            zeroStaleReads (d, slot);

        interpolate (d, slot);

        d.lines.touched = true;
    }

    //==============================================================================
    /** Writes one (left, right) pair, lanes 2 half and 2 half + 1 of w, at a
        position of stage k's line, and to the wrap pair that copies the
        position if there is one. */
    template <typename V>
    static inline void writeAtEdge (DiffuserCore& d, std::size_t k, int position, V w, std::size_t half) noexcept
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
    static inline H runStage (DiffuserCore& d, std::size_t k, H x) noexcept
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
    static inline V runStages (std::size_t n, V x, Step&& step) noexcept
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
    static inline H runChain (DiffuserCore& d, H x) noexcept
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

    //==============================================================================
    // Four samples at once, where a vector holds four (left, right) pairs.

    /** interpolateGroup() for the four samples of a quad, one after the other,
        with the products going to each stage's eight floats in one go. */
    static inline void interpolateGroupOfQuad (DiffuserCore& d, std::size_t k, int running) noexcept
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

    static void advanceQuad (DiffuserCore& d, const float* inputGains, float rate) noexcept
    {
        if constexpr (width == 8)
        {
            // The compiler fences keep each step reading its inputs from memory:
            // left to itself the compiler would hold the first step's loads for the
            // next ones in stack slots, and pull the indices out of their vector
            // registers one by one, each at twice the cost of a load.
            for (std::size_t s = 0; s < numSlots; ++s)
            {
                positions (d, inputGains[s], rate, s);
                std::atomic_signal_fence (std::memory_order_seq_cst);
            }

            const auto n = d.chain.activeStages;

            if (n == static_cast<int> (numStages))
            {
               #pragma GCC unroll 6
                for (std::size_t k = 0; k < numStages; k += stagesPerVector)
                    interpolateGroupOfQuad (d, k, static_cast<int> (stagesPerVector));
            }
            else
            {
                for (int k = 0; k < n; k += static_cast<int> (stagesPerVector))
                    interpolateGroupOfQuad (d, static_cast<std::size_t> (k), n - k);
            }

            d.lines.touched = true;
        }
    }

    /** runStage() for four samples at once, one (left, right) pair each in x.
        Unless atEdge, the four writes are four consecutive positions, none of
        them index 0 or index mask. */
    template <bool atEdge>
    static inline F runQuadStage (DiffuserCore& d, std::size_t k, F x) noexcept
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

    static void processQuad (DiffuserCore& d, float* io) noexcept
    {
        if constexpr (width == 8)
        {
            const auto n = static_cast<std::size_t> (d.chain.activeStages);
            const auto& e = d.chain.edges;
            const F x = L::loadIo (io);
            const F y = (e[0] | e[1] | e[2] | e[3]) == 0
                            ? runStages (n, x, [&d] (std::size_t k, F v) noexcept { return runQuadStage<false> (d, k, v); })
                            : runStages (n, x, [&d] (std::size_t k, F v) noexcept { return runQuadStage<true> (d, k, v); });
            L::storeIo (io, y);
        }
    }

    static const DiffuserKernels& table (DiffuserTarget target) noexcept
    {
        static constexpr bool quads = width == 8;
        static const DiffuserKernels kernels { target, quads, advance, quads ? advanceQuad : nullptr, process,
                                               processPair, quads ? processQuad : nullptr };
        return kernels;
    }
};
} // namespace

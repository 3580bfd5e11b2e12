#pragma once

#include "DiffuserKernelBase.h"

//==============================================================================
// The diffuser's per-sample modulators and stage positions: the read and write
// indices of every line and the interpolation coefficients, for all stages at
// once; and the zeroing of what a reset left where those reads fall. Written
// once over a lane policy (see DiffuserKernel.h).
namespace
{
template <typename L>
struct DiffuserPositions : DiffuserKernelBase<L>
{
    using Base = DiffuserKernelBase<L>;
    using typename Base::F;
    using typename Base::I;
    using Base::width;
    using Base::numGroups;

    /** Modulators, positions, read and write indices of a slot. */
    static SYLVANE_KERNEL_INLINE void positions (DiffuserCore& d, float inputGain, float rate, std::size_t slot) noexcept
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

    /** Positions still holding sound from before a reset that this slot's reads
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
};
} // namespace

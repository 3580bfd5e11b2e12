#pragma once

#include "DiffuserChainKernel.h"
#include "DiffuserInterpolation.h"
#include "DiffuserPositions.h"
#include "DiffuserTargets.h"

#include <atomic>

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
struct DiffuserKernel : DiffuserKernelBase<L>
{
    using Base = DiffuserKernelBase<L>;
    using Positions = DiffuserPositions<L>;
    using Interpolation = DiffuserInterpolation<L>;
    using Chain = DiffuserChainKernel<L>;

    static void advance (DiffuserCore& d, float inputGain, float rate, std::size_t slot) noexcept
    {
        Positions::positions (d, inputGain, rate, slot);

        if (d.lines.resetPending)
            Positions::zeroStaleReads (d, slot);

        Interpolation::interpolate (d, slot);

        d.lines.touched = true;
    }

    /** advance() of four samples, where a vector holds four pairs; only while
        nothing smooths, slews or resets. */
    static void advanceQuad (DiffuserCore& d, const float* inputGains, float rate) noexcept
    {
        if constexpr (Base::width == 8)
        {
            // The compiler fences keep each step reading its inputs from memory:
            // left to itself the compiler would hold the first step's loads for the
            // next ones in stack slots, and pull the indices out of their vector
            // registers one by one, each at twice the cost of a load.
            for (std::size_t s = 0; s < Base::numSlots; ++s)
            {
                Positions::positions (d, inputGains[s], rate, s);
                std::atomic_signal_fence (std::memory_order_seq_cst);
            }

            Interpolation::interpolateQuad (d);

            d.lines.touched = true;
        }
    }

    static void processQuad (DiffuserCore& d, float* io) noexcept
    {
        if constexpr (Base::width == 8)
            Chain::processQuad (d, io);
    }

    static const DiffuserKernels& table (DiffuserTarget target) noexcept
    {
        static constexpr bool quads = Base::width == 8;
        static const DiffuserKernels kernels { target, quads, advance, quads ? advanceQuad : nullptr, Chain::process,
                                               Chain::processPair, quads ? processQuad : nullptr };
        return kernels;
    }
};
} // namespace

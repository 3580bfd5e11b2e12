#pragma once

#include "DiffuserLayout.h"

#include <algorithm>
#include <cstring>

//==============================================================================
// The lane policies the diffuser's kernels are written over. A policy names
// its float and int vectors (F, I, with the mask M of an int comparison), the
// four-float vector of a one- or two-sample chain (H), and provides loads,
// stores, conversions and the few data movements whose best form depends on
// the vector width or the instruction set. Everything here lives in an
// unnamed namespace: each kernel source compiles its own copy for its own
// instruction set, and none of it may be shared with a source built for another.
namespace
{
/** The layout moves written once over a policy's loads and stores, for any
    width that divides the stage count: what the portable target and the
    targets without a faster form of their own use. */
template <typename Basics>
struct GenericLayout : Basics
{
    using typename Basics::F;
    using typename Basics::H;
    using typename Basics::M;
    static constexpr auto width = Basics::width;
    static constexpr auto numStages = static_cast<std::size_t> (DiffuserLayout::numStages);
    static constexpr auto numGroups = numStages / width;

    /** The modulators of stages k + 12, group by group, from those of stages k. */
    static void halfTurn (const F* modulator, F* turned) noexcept
    {
        if constexpr (12 % width == 0)
        {
            for (std::size_t q = 0; q < numGroups; ++q)
                turned[q] = modulator[(q + 12 / width) % numGroups];
        }
        else
        {
            alignas (32) float twice[2 * numStages];

            for (std::size_t q = 0; q < numGroups; ++q)
            {
                Basics::store (twice + width * q, modulator[q]);
                Basics::store (twice + numStages + width * q, modulator[q]);
            }

            for (std::size_t q = 0; q < numGroups; ++q)
                turned[q] = Basics::loadF (twice + width * q + 12);
        }
    }

    /** a and b lane by lane: a0, b0, a1, b1, ... */
    static void storeInterleaved (float* out, F a, F b) noexcept
    {
        alignas (32) float x[width], y[width];
        Basics::store (x, a);
        Basics::store (y, b);

        for (std::size_t i = 0; i < width; ++i)
        {
            out[2 * i] = x[i];
            out[2 * i + 1] = y[i];
        }
    }

    /** The older and newer (left, right) pairs that width / 2 neighbouring
        stages read from k on, each channel at its own index. */
    static void neighbours (float* const* lines, const std::array<DiffuserLayout::StageArray<int32_t>, 2>& index,
                            std::size_t k, F& older, F& newer) noexcept
    {
        alignas (32) float o[width], n[width];

        for (std::size_t i = 0; i < width / 2; ++i)
        {
            for (std::size_t c = 0; c < 2; ++c)
            {
                const float* const at = lines[k + i] + 2 * static_cast<std::ptrdiff_t> (index[c][k + i]) + c;
                o[2 * i + c] = at[0];
                n[2 * i + c] = at[2];
            }
        }

        older = Basics::loadF (o);
        newer = Basics::loadF (n);
    }

    /** The interpolators' memories of width / 2 neighbouring stages after a
        step: the new values of the first `running` stages, the others' kept. */
    static void storeMemories (float* memory, F, F updated, int running) noexcept
    {
        alignas (32) float v[width];
        Basics::store (v, updated);
        const auto pairs = std::min (width / 2, static_cast<std::size_t> (running));
        std::memcpy (memory, v, 2 * pairs * sizeof (float));
    }

    /** Each stage's (left, right) pair of v to every fourth float pair from at. */
    static void scatterPairs (float* at, F v) noexcept
    {
        alignas (32) float x[width];
        Basics::store (x, v);

        for (std::size_t i = 0; i < width / 2; ++i)
            std::memcpy (at + 4 * i, x + 2 * i, 2 * sizeof (float));
    }

    /** The (left, right) pair in lanes 2 half and 2 half + 1 of w, to at. */
    static void storePair (float* at, H w, std::size_t half) noexcept
    {
        alignas (16) float x[4];
        Basics::storeH (x, w);
        std::memcpy (at, x + 2 * half, 2 * sizeof (float));
    }
};
} // namespace

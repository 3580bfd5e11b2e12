#pragma once

#include "DiffuserLayout.h"

#include <cstdint>

//==============================================================================
/**
    What the allpass chain reads at a sample, prepared by the diffuser's advance
    step for all stages at once: the interpolated reads v and their products
    with the stage's coefficients, and the read and write indices. What is left
    in the chain per stage is one multiply and one add for its output and one
    of each for what it writes, which is what makes the serial part short.

    A stage's coefficient octs hold its coefficient eight times, for chains of
    one, two or four samples alike; its product quads hold the (left, right)
    pair of the sample advanced in slot 0 and then that of slot 1, so that a
    paired chain runs two samples in one vector, and its product octs the pairs
    of slots 0 to 3. Pairs are (left, right), so two neighbouring stages' pairs
    fill one vector.
*/
struct DiffuserChainInputs
{
    static constexpr int numStages = DiffuserLayout::numStages;
    static constexpr auto numSlots = DiffuserLayout::numSlots;
    template <typename T>
    using StageArray = DiffuserLayout::StageArray<T>;

    alignas (32) std::array<std::array<StageArray<int32_t>, 2>, numSlots> readIndex {}; // per slot and channel
    alignas (32) std::array<StageArray<int32_t>, numSlots> writeIndex {};   // per slot
    alignas (32) std::array<std::array<float, 2 * numStages>, numSlots> allpassPair {}; // per slot: interpolation coefficients
    alignas (32) std::array<float, 4 * numStages> negSineProduct {}; // -s v: slot 0's pair, then slot 1's
    alignas (32) std::array<float, 4 * numStages> coefProduct {};   // c v: slot 0's pair, then slot 1's
    alignas (32) std::array<float, 2 * numStages> coefPair {};      // c, c
    alignas (32) std::array<float, 2 * numStages> negSinePair {};   // -s, -s
    alignas (32) std::array<float, 8 * numStages> coefOct {};       // c, eight times
    alignas (32) std::array<float, 8 * numStages> sineOct {};       // s, eight times
    alignas (32) std::array<float, 8 * numStages> negSineProducts {}; // -s v of slots 0 to 3, pair after pair
    alignas (32) std::array<float, 8 * numStages> coefProducts {};  // c v of slots 0 to 3

    // Per slot, a bit for each running stage that writes index 0 or index
    // mask at this sample, and so a wrap pair too: the chain checks no stage
    // while none does.
    std::array<uint32_t, numSlots> edges {};
    uint32_t coefVersion = 0;
    int activeStages = 1;
};

//==============================================================================
/** When consecutive samples may run their chains side by side. */
struct DiffuserChainSchedule
{
    /** Two samples: nothing smooths, slews or resets, and every stage reads at
        least two samples back, so that the second sample's reads never wait for
        what the first one writes. A stage reading at 2.618 samples or more reads
        nothing newer than two samples back (its later tap is the sample before
        the newest); the margin keeps that clear of rounding. */
    [[nodiscard]] static bool canPair (bool settled, bool resetting, float shortestReach) noexcept
    {
        return settled && ! resetting && shortestReach >= 3.0f;
    }

    /** Four samples, on targets whose vectors hold four pairs: the last of them
        reads nothing newer than four samples back. */
    [[nodiscard]] static bool canQuad (bool pairable, bool targetRunsQuads, float shortestReach) noexcept
    {
        return pairable && targetRunsQuads && shortestReach >= 5.0f;
    }
};

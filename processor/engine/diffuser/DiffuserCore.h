#pragma once

#include "DiffuserChain.h"
#include "DiffuserLineBank.h"

//==============================================================================
/**
    Everything the diffuser's per-sample kernels read and write: plain data, so
    that the kernels, each compiled for its own instruction set, see nothing
    else of the diffuser.
*/
struct DiffuserCore
{
    static constexpr int numStages = DiffuserLayout::numStages;
    template <typename T>
    using StageArray = DiffuserLayout::StageArray<T>;

    // The modulators' phases, their per-sample increments at a rate of 1, and
    // their last outputs.
    alignas (32) StageArray<float> phase {};
    alignas (32) StageArray<float> increment {};
    alignas (32) StageArray<float> lfo {};

    // Stage delays before modulation and the modulation swing, per channel:
    // they only change while the sizes or the depth move.
    alignas (32) std::array<StageArray<float>, 2> baseDelay {};
    alignas (32) std::array<StageArray<float>, 2> swing {};

    // 1 for the stages that run (their write positions move on), 0 for the
    // others; follows the active count, which only moves while coefficients slew.
    alignas (32) StageArray<int32_t> stageStep { 1 };

    // The interpolators' last outputs v, which are also their memories: a pair per stage.
    alignas (32) std::array<float, 2 * numStages> interpolated {};

    DiffuserChainInputs chain;
    DiffuserLineBank lines;
};

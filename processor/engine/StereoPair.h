#pragma once

#include "FloatLanes.h"

//==============================================================================
/**
    A stereo sample as the per-sample code carries it: left in lane 0, right in
    lane 1 of a vector, zeros in lanes 2 and 3, so that both channels go through
    each step as one operation.
*/
struct StereoPair
{
    [[nodiscard]] static lanes::Floats of (float left, float right) noexcept { return lanes::pair (left, right); }

    [[nodiscard]] static float left (lanes::Floats pair) noexcept { return lanes::left (pair); }

    [[nodiscard]] static float right (lanes::Floats pair) noexcept { return lanes::right (pair); }
};

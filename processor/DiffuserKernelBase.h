#pragma once

#include "DiffuserCore.h"

#include <cstddef>

namespace
{
/** The types and sizes the kernels of a lane policy L share. */
template <typename L>
struct DiffuserKernelBase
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
};
} // namespace

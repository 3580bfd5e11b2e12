#pragma once

#include "DiffuserCore.h"

#include <cstddef>

// The kernels' steps are small functions that only make sense inlined into
// the loop that calls them: left to itself the compiler keeps some of them
// out of line (the four positions and the interpolation of a quad, the most),
// which costs the quad path a tenth of its speed.
#if defined (__GNUC__) || defined (__clang__)
 #define SYLVANE_KERNEL_INLINE inline __attribute__ ((always_inline))
#elif defined (_MSC_VER)
 #define SYLVANE_KERNEL_INLINE __forceinline
#else
 #define SYLVANE_KERNEL_INLINE inline
#endif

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

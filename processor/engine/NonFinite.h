#pragma once

#include "FloatLanes.h"

#include <algorithm>
#include <cmath>

/** Samples and states that may have lost their numbers (NaN or an infinity):
    the reverb takes such input as silence, and a state that holds one starts again. */
namespace nonFinite
{
/** True when every one of n floats is a finite number. */
[[nodiscard]] inline bool allFinite (const float* values, int n) noexcept
{
    bool finite = true;

    for (int i = 0; i < n; ++i)
        finite = finite && std::isfinite (values[i]);

    return finite;
}

/** Copies n samples; each one that is not a finite number arrives as 0, and
    each finite one beyond plus or minus limit arrives as that bound. */
inline void copyLimited (const float* source, float* destination, int n, float limit) noexcept
{
    int i = 0;
    const auto upper = lanes::broadcast (limit);
    const auto lower = lanes::broadcast (-limit);

    // x - x is 0 for every finite x and NaN for a NaN or an infinity, and a NaN
    // is the one value not equal to itself: the comparison keeps the finite samples,
    // and only finite samples reach the bounds.
    for (; i + 4 <= n; i += 4)
    {
        const auto x = lanes::loadUnaligned (source + i);
        const auto d = x - x;
        const auto finite = lanes::select (d == d, x, lanes::zero());
        lanes::storeUnaligned (destination + i, lanes::min (upper, lanes::max (lower, finite)));
    }

    for (; i < n; ++i)
        destination[i] = std::isfinite (source[i]) ? std::clamp (source[i], -limit, limit) : 0.0f;
}
} // namespace nonFinite

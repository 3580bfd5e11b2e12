#pragma once

//==============================================================================
/** A rational approximation of tan (pi * x) for x from 0 to about 0.5, held as
    its numerator and denominator: the input filters' one-pole gain is
    n / (d + n), the damping shelves' prewarped frequency n / d. The golden
    renders hold the bits of this arithmetic: no operation or its order may change.
*/
struct TanApproximation
{
    float numerator, denominator;

    [[nodiscard]] static TanApproximation of (float x) noexcept
    {
        const float x2 = x * x;
        return { x * (3.3191311f - 3.1383235f * x2), x2 * x2 - 4.4747524f * x2 + 1.0565122f };
    }

    /** tan (pi * x). */
    [[nodiscard]] float tan() const noexcept { return numerator / denominator; }

    /** The one-pole gain G = T / (1 + T) for T = tan (pi * x). */
    [[nodiscard]] float onePoleGain() const noexcept { return numerator / (denominator + numerator); }
};

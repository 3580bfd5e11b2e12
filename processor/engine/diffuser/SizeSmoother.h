#pragma once

#include <cstdint>
#include <cstring>

//==============================================================================
/**
    Inertia smoothing of one size quantity (distance, spread or stereo): two
    one-pole stages in series, each summed with Kahan compensation so that slow
    glides at long inertia times do not stall on float rounding.

    The compensation only works when the compiler evaluates the operations as
    written: these sources are built without fast-math and without FMA contraction.
*/
class SizeSmoother
{
public:
    /** Jumps to a value and drops the compensation terms. */
    void jumpTo (float value) noexcept
    {
        y1 = value;
        y2 = value;
        c1 = 0.0f;
        c2 = 0.0f;
    }

    /** Settled on v: each stage would add a compensation too small to move it
        and keep that compensation, so next (v, a) returns v and changes nothing. */
    [[nodiscard]] bool isSettledAt (float v) const noexcept
    {
        return y1 == v && y2 == v && v - c1 == v && v - c2 == v;
    }

    /** Advances both stages by one sample toward v with coefficient a; returns the smoothed value. */
    float next (float v, float a) noexcept
    {
        if (isSettledAt (v))
            return v;

        const float e1 = (y1 - v) * a - c1;
        const float t1 = v + e1;
        c1 = (t1 - v) - e1;
        y1 = t1;

        const float e2 = (y2 - y1) * a - c2;
        const float t2 = y1 + e2;
        c2 = (t2 - y1) - e2;
        y2 = t2;

        return y2;
    }

    /** A fast 2^x for x in [-127, 0]: a cubic on the fraction times 2^n built in the exponent field. */
    [[nodiscard]] static float fastExp2 (float x) noexcept
    {
        if (! (x > -127.0f))
            x = -127.0f;

        if (x > 127.0f)
            x = 127.0f;

        const auto n = static_cast<int32_t> (x + (x < 0.0f ? -0.49999997f : 0.49999997f));
        const float f = x - static_cast<float> (n);

        const auto bits = static_cast<uint32_t> (n + 127) << 23;
        float twoToN;
        std::memcpy (&twoToN, &bits, sizeof (twoToN));

        return (((0.054421768f * f + 0.24489796f) * f + 0.6938776f) * f + 1.0f) * twoToN;
    }

    /** The per-sample coefficient that makes the two stages reach 99 % of a step
        in inertiaSeconds; 0 (no smoothing) for an inertia of 0.
    */
    [[nodiscard]] static float coefficientFor (float inertiaSeconds, float sampleRate) noexcept
    {
        return fastExp2 (-9.576038f / (inertiaSeconds * sampleRate));
    }

private:
    // The tests' view of the insides (defined with the tests).
    friend struct DiffuserProbe;

    float y1 = 0.0f, y2 = 0.0f, c1 = 0.0f, c2 = 0.0f;
};

/*
 * Supplies signal measures for tests: a uniform noise sample drawn from juce::Random, and the low
 * and high band energies of a run of samples.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace sylvane::test
{

/** A uniform sample in [-1, 1). */
inline float noise (juce::Random& r) { return r.nextFloat() * 2.0f - 1.0f; }

/** Energy below about 200 Hz and above about 8 kHz, by two one-pole splits in series. */
inline std::pair<double, double> bandEnergies (const std::vector<float>& x, size_t from, size_t to)
{
    // The pole coefficients assume 48 kHz: for 200 Hz, a = exp(-2π·200/48000) ≈ 0.974, so each
    // step moves the output about 2.6% of the way toward its input.
    const float aLow = std::exp (-2.0f * 3.14159265f * 200.0f / 48000.0f);
    const float aHigh = std::exp (-2.0f * 3.14159265f * 8000.0f / 48000.0f);
    float low1 = 0.0f, low = 0.0f, smooth1 = 0.0f, smooth2 = 0.0f;
    double el = 0.0, eh = 0.0;

    // The filters run from sample zero, so their state has settled by from; only samples in [from,
    // min(to, size)) add to the sums.
    for (size_t i = 0; i < std::min (to, x.size()); ++i)
    {
        low1 = aLow * low1 + (1.0f - aLow) * x[i];
        low = aLow * low + (1.0f - aLow) * low1;
        smooth1 = aHigh * smooth1 + (1.0f - aHigh) * x[i];
        const float high1 = x[i] - smooth1;
        smooth2 = aHigh * smooth2 + (1.0f - aHigh) * high1;
        const float high = high1 - smooth2;

        if (i >= from)
        {
            el += (double) low * (double) low;
            eh += (double) high * (double) high;
        }
    }

    return { el, eh };
}

} // namespace sylvane::test

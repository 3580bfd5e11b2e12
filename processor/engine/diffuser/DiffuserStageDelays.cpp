/*
 * Converts the per-stage delay tables from milliseconds to samples for the sample rate, and sizes
 * each stage's longest delay for the line allocation. It then turns the distance, spread, stereo
 * and depth values into each channel's base delay and modulation swing in the core. prepare() must
 * come first: it sets the sample rate that setInertia() uses and the sample-based tables that
 * update() reads.
 */
#include "DiffuserStageDelays.h"

#include "processor/engine/VectorFloat.h"

#include <cmath>
#include <limits>

const DiffuserLayout::StageArray<float> DiffuserStageDelays::baseDelaysMs {
    0.0f,     0.307707f, 1.02324f, 2.14712f, 3.67882f, 5.61861f, 7.96648f, 10.7222f,
    13.8862f, 17.4581f,  21.438f,  25.826f,  30.622f,  35.8259f, 41.4381f, 47.4582f,
    53.8863f, 60.7226f,  67.9665f, 75.6189f, 83.6792f, 92.1475f, 101.024f, 110.308f
};

const DiffuserLayout::StageArray<float> DiffuserStageDelays::stereoOffsetsMs {
    0.500933f, -0.707036f, 0.865461f, -0.998909f, 1.11667f,  -1.22307f, 1.32088f,  -1.41209f,
    1.49755f,  -1.57853f,  1.65554f,  -1.72907f,  1.79963f,  -1.86756f, 1.93305f,  -1.99639f,
    2.05787f,  -2.11741f,  2.17547f,  -2.23195f,  2.28704f,  -2.34078f, 2.39345f,  -2.44499f
};

namespace
{
constexpr float stageFloor = 1.6181f;
}

DiffuserLayout::StageArray<double> DiffuserStageDelays::prepare (double newSampleRate, float maximumDistance) noexcept
{
    sampleRate = static_cast<float> (newSampleRate);
    twoMsSamples = static_cast<float> (2.0 * newSampleRate * 0.001);
    fortyMsSamples = static_cast<float> (40.0 * newSampleRate * 0.001);

    DiffuserLayout::StageArray<double> longest {};

    for (size_t k = 0; k < numStages; ++k)
    {
        // Base delays are rounded to whole samples, while stereo offsets keep their fraction; at
        // 48000 Hz stage 1 gives 0.307707 ms = 14.77, which becomes 15 samples.
        basePrime[k] = static_cast<float> (std::round (static_cast<double> (baseDelaysMs[k]) * newSampleRate * 0.001));
        stereoPrime[k] = static_cast<float> (static_cast<double> (stereoOffsetsMs[k]) * newSampleRate * 0.001);

        // At 48000 Hz, stage 0 gives 96 + 0 + round (1920) + 24.04 = 2040.04 samples times
        // maximumDistance; at distance 1 the line bank rounds this up to a 2048-sample line.
        longest[k] = (static_cast<double> (twoMsSamples) + static_cast<double> (basePrime[k])
                      + std::round (static_cast<double> (fortyMsSamples))
                      + std::abs (static_cast<double> (stereoPrime[k])))
                     * static_cast<double> (maximumDistance);
    }

    return longest;
}

void DiffuserStageDelays::jumpTo (float distance, float spread, float stereo) noexcept
{
    setValues (distance, spread, stereo);
    // The values are recorded first, so that isSettledAt() compares the smoothers against these
    // same values.
    distanceSmoother.jumpTo (distance);
    spreadSmoother.jumpTo (spread);
    stereoSmoother.jumpTo (stereo);
}

void DiffuserStageDelays::setValues (float distance, float spread, float stereo) noexcept
{
    distanceValue = distance;
    spreadValue = spread;
    stereoValue = stereo;
}

void DiffuserStageDelays::setInertia (float inertiaSeconds) noexcept
{
    // The coefficient depends on sampleRate, which stays 0 until prepare() has run.
    inertiaCoefficient = SizeSmoother::coefficientFor (inertiaSeconds, sampleRate);
}

bool DiffuserStageDelays::isSettledAt (float depth) const noexcept
{
    // Distance is compared in samples (distance × 40 ms), as update() uses it; spread, stereo and
    // depth are compared as they are.
    return distanceSmoother.isSettledAt (distanceValue)
           && spreadSmoother.isSettledAt (spreadValue)
           && stereoSmoother.isSettledAt (stereoValue)
           && baseDistance == distanceValue * fortyMsSamples && baseSpread == spreadValue
           && baseStereo == stereoValue && baseDepth == depth;
}

void DiffuserStageDelays::update (DiffuserCore& core) noexcept
{
    // base[k] = max (1.6181, A'[k] * spr + dist +/- st * B'[k]) and the swing
    // min (depth, base[k] - 1.6181). The modulator never goes below -1, so no
    // position comes closer than base - swing. The reach is kept in four lanes
    // and folded at the end, so that a NaN settles it as it always has.
    float reach[4] { std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                     std::numeric_limits<float>::max(), std::numeric_limits<float>::max() };

    for (size_t k = 0; k < numStages; ++k)
    {
        // At 48000 Hz with spread 1, distance 0.5 and stereo 0.5, stage 1 gives core 15 + 960 =
        // 975 and offset 0.5 × -33.94 = -16.97, so left is 958.03 and right 991.97.
        const float coreDelay = basePrime[k] * baseSpread + baseDistance;
        const float offset = baseStereo * stereoPrime[k];

        // The right channel subtracts the stereo offset.
        const float left = VectorFloat::max (coreDelay + offset, stageFloor);
        const float right = VectorFloat::max (coreDelay - offset, stageFloor);
        core.baseDelay[0][k] = left;
        core.baseDelay[1][k] = right;
        // The swing is capped at base - 1.6181, so base - swing stays at least 1.6181, and pos -
        // 0.618 stays at least 1 in the position kernel.
        const float swingLeft = VectorFloat::min (baseDepth, left - stageFloor);
        const float swingRight = VectorFloat::min (baseDepth, right - stageFloor);
        core.swing[0][k] = swingLeft;
        core.swing[1][k] = swingRight;

        // Stage k folds into lane k % 4, so each lane takes the minimum of six stages.
        reach[k % 4] = VectorFloat::min (reach[k % 4], VectorFloat::min (left - swingLeft, right - swingRight));
    }

    // shortestReach is the closest any read position can come to its write position over all
    // stages and both channels.
    shortestReach = std::min (std::min (reach[0], reach[1]), std::min (reach[2], reach[3]));
}

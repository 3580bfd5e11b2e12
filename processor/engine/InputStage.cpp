/*
 * Sets up the input stage outside the per-sample path. The constructor sizes the predelay for the
 * longest predelay value. prepare() sets the ramps, the rings and the reciprocal rate. Every
 * smoother change clears settled, so the next beginBlock() checks again.
 */
#include "InputStage.h"

#include "product/parameters/ParameterRanges.h"

namespace
{
constexpr float maximumPredelaySeconds = parameterRanges::predly.end;
}

InputStage::InputStage (const std::atomic<float>& hostTempo) noexcept
    : predelay (maximumPredelaySeconds, hostTempo)
{
}

void InputStage::jumpTo (float newWidth, float lowCutHz, float highCutHz) noexcept
{
    settled = false;
    width.setCurrentAndTargetValue (newWidth);
    lowCut.setCurrentAndTargetValue (lowCutHz);
    highCut.setCurrentAndTargetValue (highCutHz);
}

bool InputStage::prepare (double sampleRate, int smootherSteps, float newWidth, float lowCutHz, float highCutHz)
{
    settled = false;
    width.reset (smootherSteps);
    width.setCurrentAndTargetValue (newWidth);

    const auto ringsReady = predelay.prepare (sampleRate);

    reciprocalRate = static_cast<float> (1.0 / sampleRate);

    lowCut.reset (smootherSteps);
    lowCut.setCurrentAndTargetValue (lowCutHz);

    highCut.reset (smootherSteps);
    highCut.setCurrentAndTargetValue (highCutHz);

    // -1 matches no cutoff, so beginBlock() cannot find the stage settled, and the first sample
    // remakes both filter gains at the new rate.
    lowCutHzSeen = -1.0f;
    highCutHzSeen = -1.0f;
    return ringsReady;
}

void InputStage::setTargets (float newWidth, float lowCutHz, float highCutHz) noexcept
{
    settled = false;
    width.setTargetValue (newWidth);
    lowCut.setTargetValue (lowCutHz);
    highCut.setTargetValue (highCutHz);
}

void InputStage::resetFilters() noexcept
{
    // All four lanes are zeroed, including lanes 2 and 3, which stay 0.
    lowCutState.fill (0.0f);
    highCutState.fill (0.0f);
}

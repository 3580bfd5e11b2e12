/*
 * Gives each modulator its per-sample phase increment, from its rate integer over 199 and the
 * sample rate, and a random start phase. It also holds the smoothers that supply the modulation
 * rate and depth for each sample. The kernels advance core.phase by the increment times the
 * smoothed rate, so prepare() must run before the first sample.
 */
#include "DiffuserModulators.h"

const DiffuserLayout::StageArray<int> DiffuserModulators::rateIntegers {
    199, 173, 239, 157, 227, 191, 257, 149, 211, 179, 241, 163,
    229, 193, 263, 151, 223, 181, 251, 167, 233, 139, 197, 269
};

DiffuserModulators::DiffuserModulators() noexcept
{
    rateSmoother.setCurrentAndTargetValue (0.0f);
    depthSmoother.setCurrentAndTargetValue (0.0f);
}

void DiffuserModulators::prepare (double sampleRate, DiffuserCore& core) noexcept
{
    for (size_t k = 0; k < numStages; ++k)
    {
        // Modulator 0 has ratio 199 / 199 = 1, so it completes one cycle per second at rate 1;
        // stage 23 runs 269 / 199, about 1.35 times as fast.
        const float ratio = static_cast<float> (rateIntegers[k]) / 199.0f;
        core.increment[k] = static_cast<float> (static_cast<double> (ratio) / sampleRate);
    }

    for (size_t k = 0; k < numStages; ++k)
        core.phase[k] = random.nextFloat();
}

void DiffuserModulators::resetSmoothers (int steps, float modRate, float modDepth) noexcept
{
    // The ramp length is set first, and the jump then makes current equal target, so no ramp is
    // left running from before.
    rateSmoother.reset (steps);
    depthSmoother.reset (steps);
    jumpTo (modRate, modDepth);
}

void DiffuserModulators::jumpTo (float modRate, float modDepth) noexcept
{
    rateSmoother.setCurrentAndTargetValue (modRate);
    depthSmoother.setCurrentAndTargetValue (modDepth);
}

void DiffuserModulators::setTargets (float modRate, float modDepth) noexcept
{
    rateSmoother.setTargetValue (modRate);
    depthSmoother.setTargetValue (modDepth);
}

#include "Diffuser.h"

#include <limits>

Diffuser::Diffuser() noexcept
{
    setVectorPath (DiffuserTargets::best());
}

DiffuserTarget Diffuser::setVectorPath (DiffuserTarget target) noexcept
{
    if (DiffuserTargets::isAvailable (target))
        kernels = &DiffuserTargets::kernelsFor (target);

    quadable = quadable && kernels->runsQuads;
    return kernels->target;
}

//==============================================================================
bool Diffuser::prepare (double sampleRate, float maximumDistance)
{
    settled = false;

    modulators.prepare (sampleRate, core);
    return core.lines.prepare (stageDelays.prepare (sampleRate, maximumDistance), sampleRate);
}

void Diffuser::resetModulationSmoothers (int steps, float modRate, float modDepth) noexcept
{
    settled = false;
    modulators.resetSmoothers (steps, modRate, modDepth);
}

void Diffuser::beginReset (const DiffuserSettings& s) noexcept
{
    settled = false;

    modulators.jumpTo (s.modRate, s.modDepth);
    coefficients.jumpTo (s.numStagesWithShape, s.shape);
    stageDelays.jumpTo (s.distance, s.spread, s.stereo);

    // The reset counts from the rewound write positions.
    core.lines.writePosition.fill (0);
    beginReset();
}

void Diffuser::beginReset() noexcept
{
    for (int k = 0; k < numStages; ++k)
        core.lines.beginReset (k);

    // The interpolators' memories hold the last sample read: left alone they
    // would leak a little of the forgotten sound back into the empty lines.
    core.interpolated.fill (0.0f);
}

//==============================================================================
void Diffuser::setModulationTargets (float modRate, float modDepth) noexcept
{
    settled = false;
    modulators.setTargets (modRate, modDepth);
}

void Diffuser::setSizeValues (float distance, float spread, float stereo) noexcept
{
    settled = false;
    stageDelays.setValues (distance, spread, stereo);
}

void Diffuser::setInertia (float inertiaSeconds) noexcept
{
    settled = false;
    stageDelays.setInertia (inertiaSeconds);
}

void Diffuser::setStageTargets (int numStagesWithShape, float shape) noexcept
{
    settled = false;
    coefficients.setTargets (numStagesWithShape, shape, [this] (int k) { core.lines.beginReset (k); });
}

//==============================================================================
void Diffuser::beginBlock() noexcept
{
    // Settled: both modulation smoothers stand at their targets, the size
    // smoothing has arrived, the coefficients sit on their targets, and every
    // value derived from these (depth root, stage delays and swings,
    // coefficient copies, active count) is current. Nothing of that can move
    // before the next block's updates, so advance() may skip it all.
    const float depth = stageDelays.depthFor (modulators.getDepthRoot(), modulators.getTargetDepth());

    settled = ! modulators.isSmoothing()
              && modulators.hasDepthRootFor (modulators.getTargetRate())
              && stageDelays.isSettledAt (depth)
              && coefficients.isSettled (core.chain);

    const auto shortestReach = stageDelays.getShortestReach();
    pairable = DiffuserChainSchedule::canPair (settled, core.lines.isResetting(), shortestReach);
    quadable = DiffuserChainSchedule::canQuad (pairable, kernels->runsQuads, shortestReach);
}

float Diffuser::advanceSmoothing() noexcept
{
    const float rate = modulators.nextRate();
    const float depthFactor = modulators.nextDepth();
    const float depth = stageDelays.depthFor (modulators.depthRootFor (rate), depthFactor);

    coefficients.advance (core);
    stageDelays.advance (core, depth);
    return rate;
}

/*
 * Ends the stereo chain, holding the mix and output-gain smoothers, a DC blocker's state and the
 * two level sources the meters feed. prepare sets the ramp length for the rate and clears the
 * blocker, while setTargets and jumpTo move the smoothers. Each block runs beginBlock, then
 * process once per sample with the returned MeterLanes, then endBlock to publish them.
 */
#include "processor/engine/OutputStage.h"

#include "processor/engine/NonFinite.h"
#include "processor/engine/ReverbEngine.h"

#include <cmath>

// Upper bound first: process takes the min against index 0, then the max against index 1.
const lanes::Floats OutputStage::clipBounds[2] { lanes::broadcast (ceiling), lanes::broadcast (-ceiling) };

OutputStage::OutputStage (tovik::LevelSource& inputLevels, tovik::LevelSource& outputLevels) noexcept
    : inputLevelSource (inputLevels), outputLevelSource (outputLevels)
{
}

void OutputStage::jumpTo (float mix, float outGain) noexcept
{
    settled = false;
    mixSmoother.setCurrentAndTargetValue (mix);
    outputGainSmoother.setCurrentAndTargetValue (outGain);
}

void OutputStage::prepare (double sampleRate, float mix, float outGain) noexcept
{
    const auto steps = ReverbEngine::smootherStepsFor (sampleRate);
    settled = false;

    mixSmoother.reset (steps);
    mixSmoother.setCurrentAndTargetValue (mix);

    outputGainSmoother.reset (steps);
    outputGainSmoother.setCurrentAndTargetValue (outGain);

    // A one-pole low-pass at 1 Hz whose output is subtracted.
    const auto dcCoefficient = std::exp (-6.2831855f / static_cast<float> (sampleRate));
    // At 48 kHz the coefficient is exp(-2π/48000) ≈ 0.99987, and its complement 1 - c gives the
    // low-pass unity gain at DC, so a constant offset is removed entirely.
    dcCoefficients = lanes::broadcast (dcCoefficient);
    dcComplements = lanes::broadcast (1.0f - dcCoefficient);
    dcState.fill (0.0f);

    inputLevelSource.prepare (sampleRate);
    outputLevelSource.prepare (sampleRate);
}

void OutputStage::setTargets (float mix, float outGain) noexcept
{
    settled = false;
    mixSmoother.setTargetValue (mix);
    outputGainSmoother.setTargetValue (outGain);
}

MeterLanes OutputStage::beginBlock() noexcept
{
    // Must follow setTargets: a changed target starts a ramp, and only then does isSmoothing
    // report it.
    settled = ! mixSmoother.isSmoothing() && ! outputGainSmoother.isSmoothing();

    // A blocker that took in a number that is none would pass it on for good.
    if (! nonFinite::allFinite (dcState.data(), 4))
        dcState.fill (0.0f);

    // What process() would make from the smoothers' next values, which are their targets.
    settledGains = gainsFor (mixSmoother.getTargetValue(), outputGainSmoother.getTargetValue());

    inputLevelSource.beginBlock();
    outputLevelSource.beginBlock();
    // Built after both sources' beginBlock, so its loaded values include that bookkeeping.
    return MeterLanes (inputLevelSource, outputLevelSource);
}

void OutputStage::endBlock (const MeterLanes& meters) noexcept
{
    meters.publish (inputLevelSource, outputLevelSource);
}

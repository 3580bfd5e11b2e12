/*
 * Clamps raw settings into fixed ranges and passes them to three parts: the input (width, cuts,
 * predelay), the diffuser and the feedback loop. The constructor jumps every part to the default
 * settings, prepare() sizes the parts at a guarded rate, and updateBlock() sets the targets and
 * then starts each part's block. The size values, stage count and shape are kept in members, so
 * prepare() and reset() rebuild the diffuser from the last block's values. When the size link is
 * on, distance is sent in place of spread.
 */
#include "ReverbEngine.h"

#include <cmath>

namespace
{
// The top of the distance range in limitToRanges(); the diffuser's lines are prepared for it.
constexpr float maximumDistance = 3.0f;

// The NaN check is needed because jlimit passes a NaN through unchanged. Infinities are clamped to
// low or high.
float limited (float value, float low, float high, float fallback) noexcept
{
    if (std::isnan (value))
        return fallback;

    return juce::jlimit (low, high, value);
}
} // namespace

ReverbEngine::ReverbEngine (const std::atomic<float>& hostTempo) noexcept
    : input (hostTempo), loop (hostTempo, input.getPredelay())
{
    setInitialValues (EngineSettings {});
}

// Each out-of-range value is clamped and each NaN takes the default from EngineSettings: a
// distance of 5 becomes 3, and a NaN feedback becomes d.fb. The stage count is an int and cannot
// be NaN, so it is only clamped to 1..numStages.
EngineSettings ReverbEngine::limitToRanges (const EngineSettings& v) noexcept
{
    const EngineSettings d;
    auto r = v;
    r.inWidth = limited (v.inWidth, -1.0f, 1.0f, d.inWidth);
    r.hiCut = limited (v.hiCut, 20.0f, 20000.0f, d.hiCut);
    r.loCut = limited (v.loCut, 20.0f, 20000.0f, d.loCut);
    r.stages = juce::jlimit (1, Diffuser::numStages, v.stages);
    r.shape = limited (v.shape, 0.0f, 1.0f, d.shape);
    r.distance = limited (v.distance, 0.01f, 3.0f, d.distance);
    r.spread = limited (v.spread, 0.01f, 3.0f, d.spread);
    r.stereo = limited (v.stereo, 0.0f, 3.0f, d.stereo);
    r.inertia = limited (v.inertia, 0.0f, 5.0f, d.inertia);
    r.fb = limited (v.fb, 0.0f, 1.0f, d.fb);
    r.predly = limited (v.predly, 0.0f, 2.0f, d.predly);
    r.predlyPosition = limited (v.predlyPosition, 0.0f, 1.0f, d.predlyPosition);
    r.dly = limited (v.dly, 0.0f, 2.0f, d.dly);
    r.dlyPosition = limited (v.dlyPosition, 0.0f, 1.0f, d.dlyPosition);
    r.modRate = limited (v.modRate, 0.1f, 10.0f, d.modRate);
    r.modDepth = limited (v.modDepth, 0.0f, 3.0f, d.modDepth);
    r.loGain = limited (v.loGain, 0.1f, 1.0f, d.loGain);
    r.midGain = limited (v.midGain, 0.1f, 1.0f, d.midGain);
    r.hiGain = limited (v.hiGain, 0.1f, 1.0f, d.hiGain);
    r.loFreq = limited (v.loFreq, 20.0f, 20000.0f, d.loFreq);
    r.hiFreq = limited (v.hiFreq, 20.0f, 20000.0f, d.hiFreq);
    r.mix = limited (v.mix, 0.0f, 1.0f, d.mix);
    r.outGain = limited (v.outGain, 0.001f, 3.981071f, d.outGain);
    return r;
}

// Ramps last 50 ms, rounded down: 48000 Hz gives 2400 steps, and 44100 Hz gives 2205.
int ReverbEngine::smootherStepsFor (double sampleRate) noexcept
{
    return static_cast<int> (std::floor (0.05 * sampleRate));
}

int ReverbEngine::stageCount (int stages) noexcept
{
    return juce::jlimit (0, Diffuser::numStages, stages);
}

FeedbackLoop::Targets ReverbEngine::loopTargets (const EngineSettings& v) noexcept
{
    FeedbackLoop::Targets t;
    // Freeze or inf hold the loop at a gain of one, whatever fb says.
    const auto held = v.freeze || v.inf;
    t.feedbackGain = held ? 1.0f : v.fb;
    t.polarity = v.fbPol ? -1.0f : 1.0f;
    t.cross = v.xFb ? 1.0f : 0.0f;
    t.lowFrequencyHz = v.loFreq;
    t.highFrequencyHz = v.hiFreq;
    t.lowGain = v.loGain;
    t.midGain = v.midGain;
    t.highGain = v.hiGain;
    return t;
}

void ReverbEngine::takeSizeValues (const EngineSettings& v) noexcept
{
    distanceValue = v.distance;
    sizeLinked = v.sizeLink;

    // While linked, spread's own value is not refreshed; distance stands in for it.
    if (! sizeLinked)
        spreadValue = v.spread;

    stereoValue = v.stereo;
}

void ReverbEngine::setInitialValues (const EngineSettings& raw) noexcept
{
    const auto v = limitToRanges (raw);
    input.jumpTo (v.inWidth, v.loCut, v.hiCut);
    distanceValue = v.distance;
    spreadValue = v.spread;
    sizeLinked = v.sizeLink;
    stereoValue = v.stereo;
    stagesValue = stageCount (v.stages);
    shapeValue = v.shape;
    diffuser.setSizeValues (distanceValue, sizeLinked ? distanceValue : spreadValue, stereoValue);
    diffuser.resetModulationSmoothers (0, v.modRate, v.modDepth);
    loop.jumpTo (loopTargets (v));
}

double ReverbEngine::usableSampleRate (double sampleRate) noexcept
{
    // A host never should, but a rate of 0, a NaN or an absurd rate must not size
    // the lines to nothing or to more than memory holds: the engine runs at the
    // nearest rate it can sensibly hold.
    if (! std::isfinite (sampleRate) || sampleRate <= 0.0)
        return 44100.0;

    // For example, 1e6 becomes 768000 and 4000 becomes 8000; an infinite rate falls to 44100
    // above.
    return juce::jlimit (8000.0, 768000.0, sampleRate);
}

void ReverbEngine::prepare (double requestedSampleRate, const EngineSettings& raw)
{
    const auto sampleRate = usableSampleRate (requestedSampleRate);
    const auto v = limitToRanges (raw);
    // All three parts get the same guarded rate and ramp length.
    const auto steps = smootherStepsFor (sampleRate);

    input.prepare (sampleRate, steps, v.inWidth, v.loCut, v.hiCut);
    diffuser.prepare (sampleRate, maximumDistance);
    diffuser.resetModulationSmoothers (steps, v.modRate, v.modDepth);
    // This uses the stored stage, shape and size members, not v, so preparing again keeps the
    // values of the last block.
    diffuser.reset (stagesValue, shapeValue, v.modRate, v.modDepth,
                    distanceValue, sizeLinked ? distanceValue : spreadValue, stereoValue);
    loop.prepare (sampleRate, steps, loopTargets (v));

    // Rounded to the nearest sample: 44100 Hz gives 1, 48000 Hz gives 1 and 96000 Hz gives 2.
    minimumDelayLength = static_cast<int> (std::nearbyint (sampleRate * 0.0000227));
    prepared = true;
}

void ReverbEngine::updateBlock (const EngineSettings& raw) noexcept
{
    const auto v = limitToRanges (raw);

    input.setTargets (v.inWidth, v.loCut, v.hiCut);

    takeSizeValues (v);
    diffuser.setSizeValues (distanceValue, sizeLinked ? distanceValue : spreadValue, stereoValue);
    diffuser.setModulationTargets (v.modRate, v.modDepth);
    diffuser.setInertia (v.inertia);

    stagesValue = stageCount (v.stages);
    shapeValue = v.shape;
    diffuser.setStageTargets (stagesValue, shapeValue);

    const auto sync = v.dlySync;
    // One sync switch drives both delays; only the loop delay takes the link flag.
    input.getPredelay().updateDelayTime (v.predly, v.predlyPosition, sync, false);
    loop.getLoopDelay().updateDelayTime (v.dly, v.dlyPosition, sync, v.dlyLink);

    loop.setTargets (loopTargets (v));

    // Blocks begin only after every target above is set. The loop delay is given one less than the
    // input's minimum length.
    input.beginBlock (minimumDelayLength);
    diffuser.beginBlock();
    loop.beginBlock();
    loop.getLoopDelay().beginBlock (minimumDelayLength - 1);
}

void ReverbEngine::fullClear() noexcept
{
    // This zeroes contents only. reset() also resets the diffuser with the current values and
    // calls the delays' reset().
    diffuser.clearLines();
    input.getPredelay().clearContents();
    loop.getLoopDelay().clearContents();
    loop.clearState();
    input.clearFilters();
}

void ReverbEngine::reset (const EngineSettings& raw) noexcept
{
    const auto v = limitToRanges (raw);
    diffuser.reset (stagesValue, shapeValue, v.modRate, v.modDepth,
                    distanceValue, sizeLinked ? distanceValue : spreadValue, stereoValue);
    input.getPredelay().reset();
    loop.getLoopDelay().reset();
    loop.clearState();
    input.clearFilters();
}

size_t ReverbEngine::getMemoryBytes() const noexcept
{
    size_t bytes = diffuser.getLineMemoryBytes();

    // Counts ring capacity, not length. A reused store may be up to twice the ring's length.
    for (const auto* d : { &input.getPredelay(), &loop.getLoopDelay() })
        bytes += sizeof (float) * static_cast<size_t> (d->getLeftRing().getCapacity() + d->getRightRing().getCapacity());

    return bytes;
}

#include "ReverbEngine.h"

#include "product/parameters/ParameterRanges.h"

#include <cmath>

namespace
{
// The lines are sized for the largest distance the parameter allows.
constexpr float maximumDistance = parameterRanges::distance.end;

// The diffuser takes the stage count as limited to the parameter's range.
static_assert (parameterRanges::whole (parameterRanges::stages.end) <= Diffuser::numStages);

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
    jumpTo (EngineSettings {});
}

EngineSettings ReverbEngine::limitToRanges (const EngineSettings& v) noexcept
{
    namespace R = parameterRanges;
    auto r = v;
    r.inWidth = R::inWidth.limit (v.inWidth);
    r.hiCut = R::hiCut.limit (v.hiCut);
    r.loCut = R::loCut.limit (v.loCut);
    r.stages = juce::jlimit (R::whole (R::stages.start), R::whole (R::stages.end), v.stages);
    r.shape = R::shape.limit (v.shape);
    r.distance = R::distance.limit (v.distance);
    r.spread = R::spread.limit (v.spread);
    r.stereo = R::stereo.limit (v.stereo);
    r.inertia = R::inertia.limit (v.inertia);
    r.fb = R::fb.limit (v.fb);
    r.predly = R::predly.limit (v.predly);
    r.predlyPosition = limited (v.predlyPosition, 0.0f, 1.0f, 0.0f);
    r.dly = R::dly.limit (v.dly);
    r.dlyPosition = limited (v.dlyPosition, 0.0f, 1.0f, 0.0f);
    r.modRate = R::modRate.limit (v.modRate);
    r.modDepth = R::modDepth.limit (v.modDepth);
    r.loGain = R::loGain.limit (v.loGain);
    r.midGain = R::midGain.limit (v.midGain);
    r.hiGain = R::hiGain.limit (v.hiGain);
    r.loFreq = R::loFreq.limit (v.loFreq);
    r.hiFreq = R::hiFreq.limit (v.hiFreq);
    r.mix = R::mix.limit (v.mix);
    r.outGain = R::outGain.limit (v.outGain);
    return r;
}

int ReverbEngine::smootherStepsFor (double sampleRate) noexcept
{
    return static_cast<int> (std::floor (smoothingSeconds * sampleRate));
}

DiffuserSettings ReverbEngine::diffuserSettings (const EngineSettings& v) noexcept
{
    // While linked, distance stands in for spread.
    return { v.stages, v.shape, v.modRate, v.modDepth, v.distance, v.sizeLink ? v.distance : v.spread, v.stereo };
}

FeedbackLoop::Targets ReverbEngine::loopTargets (const EngineSettings& v) noexcept
{
    FeedbackLoop::Targets t;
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

EngineSettings ReverbEngine::jumpTo (const EngineSettings& raw) noexcept
{
    const auto v = limitToRanges (raw);
    const auto d = diffuserSettings (v);
    input.jumpTo (v.inWidth, v.loCut, v.hiCut);
    diffuser.setSizeValues (d.distance, d.spread, d.stereo);
    diffuser.resetModulationSmoothers (0, v.modRate, v.modDepth);
    loop.jumpTo (loopTargets (v));
    return v;
}

double ReverbEngine::usableSampleRate (double sampleRate) noexcept
{
    // A host never should, but a rate of 0, a NaN or an absurd rate must not size
    // the lines to nothing or to more than memory holds: the engine runs at the
    // nearest rate it can sensibly hold.
    if (! std::isfinite (sampleRate) || sampleRate <= 0.0)
        return 44100.0;

    return juce::jlimit (8000.0, 768000.0, sampleRate);
}

EngineSettings ReverbEngine::prepare (double requestedSampleRate, const EngineSettings& raw)
{
    const auto sampleRate = usableSampleRate (requestedSampleRate);
    const auto v = limitToRanges (raw);
    const auto steps = smootherStepsFor (sampleRate);

    const auto inputReady = input.prepare (sampleRate, steps, v.inWidth, v.loCut, v.hiCut);
    const auto diffuserReady = diffuser.prepare (sampleRate, maximumDistance);
    diffuser.resetModulationSmoothers (steps, v.modRate, v.modDepth);
    diffuser.beginReset (diffuserSettings (v));
    const auto loopReady = loop.prepare (sampleRate, steps, loopTargets (v));
    prepared = inputReady && diffuserReady && loopReady;

    // The filters at the loop's edges hold the sound before as much as the lines
    // do: at a low rate the high cut sits at the Nyquist frequency, where its
    // state carries the signal itself, and would burst out at the new rate.
    loop.resetFilters();
    input.resetFilters();

    minimumDelayLength = static_cast<int> (std::nearbyint (sampleRate * 0.0000227));
    return v;
}

EngineSettings ReverbEngine::updateBlock (const EngineSettings& raw) noexcept
{
    const auto v = limitToRanges (raw);

    // A loop whose state is no longer a number (however that got in) would stay
    // so for good: it starts again from silence.
    if (! loop.isFinite() || ! input.isFinite())
        beginReset();

    input.setTargets (v.inWidth, v.loCut, v.hiCut);

    const auto d = diffuserSettings (v);
    diffuser.setSizeValues (d.distance, d.spread, d.stereo);
    diffuser.setModulationTargets (d.modRate, d.modDepth);
    diffuser.setInertia (v.inertia);
    diffuser.setStageTargets (d.numStagesWithShape, d.shape);

    const auto sync = v.dlySync;
    input.getPredelay().updateDelayTime (v.predly, v.predlyPosition, sync, false);
    loop.getLoopDelay().updateDelayTime (v.dly, v.dlyPosition, sync, v.dlyLink);

    loop.setTargets (loopTargets (v));

    input.beginBlock (minimumDelayLength);
    diffuser.beginBlock();
    loop.beginBlock();
    loop.getLoopDelay().beginBlock (minimumDelayLength - 1);
    return v;
}

void ReverbEngine::beginReset() noexcept
{
    diffuser.beginReset();
    input.getPredelay().beginReset();
    loop.getLoopDelay().beginReset();
    loop.resetFilters();
    input.resetFilters();
}

void ReverbEngine::beginReset (const EngineSettings& raw) noexcept
{
    // A reset starts at the settings in force now, not at those of the last
    // block: a project or preset arriving between blocks would otherwise glide
    // in from the old size and shape.
    diffuser.beginReset (diffuserSettings (limitToRanges (raw)));
    input.getPredelay().rewindAndBeginReset();
    loop.getLoopDelay().rewindAndBeginReset();
    loop.resetFilters();
    input.resetFilters();
}

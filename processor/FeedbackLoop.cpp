#include "FeedbackLoop.h"

#include <cmath>
#include <xmmintrin.h>

namespace
{
constexpr float maximumLoopDelaySeconds = 2.0f;

/** One Newton step on the hardware's reciprocal square-root estimate. */
float approximateReciprocalSqrt (float q) noexcept
{
    const float r0 = _mm_cvtss_f32 (_mm_rsqrt_ss (_mm_set_ss (q)));
    return r0 * (3.0f - q * r0 * r0) / 2.0f;
}
} // namespace

FeedbackLoop::FeedbackLoop (const std::atomic<float>& hostTempo, const DelayTimeInput& predelay) noexcept
    : loopDelay (maximumLoopDelaySeconds, hostTempo, &predelay)
{
}

void FeedbackLoop::jumpTo (const Targets& values) noexcept
{
    settled = false;
    feedbackGain.setCurrentAndTargetValue (0.0f);
    polarity.setCurrentAndTargetValue (0.0f);
    cross.setCurrentAndTargetValue (0.0f);
    lowFrequency.setCurrentAndTargetValue (values.lowFrequencyHz);
    highFrequency.setCurrentAndTargetValue (values.highFrequencyHz);
    lowGain.setCurrentAndTargetValue (values.lowGain);
    midGain.setCurrentAndTargetValue (values.midGain);
    highGain.setCurrentAndTargetValue (values.highGain);
}

void FeedbackLoop::prepare (double sampleRate, int smootherSteps, const Targets& values)
{
    settled = false;
    loopDelay.prepare (sampleRate);

    // The derived smoothers snap to the targets they already have; the first
    // block after construction then ramps them in from 0.
    feedbackGain.reset (smootherSteps);
    feedback.fill (0.0f);
    polarity.reset (smootherSteps);
    cross.reset (smootherSteps);

    for (auto* s : { &lowFrequency, &highFrequency })
        s->reset (smootherSteps);

    lowFrequency.setCurrentAndTargetValue (values.lowFrequencyHz);
    highFrequency.setCurrentAndTargetValue (values.highFrequencyHz);

    for (auto* s : { &lowGain, &midGain, &highGain })
        s->reset (smootherSteps);

    lowGain.setCurrentAndTargetValue (values.lowGain);
    midGain.setCurrentAndTargetValue (values.midGain);
    highGain.setCurrentAndTargetValue (values.highGain);

    const auto reciprocal = static_cast<float> (1.0 / sampleRate);
    lowShelfReciprocalRate = reciprocal;
    highShelfReciprocalRate = reciprocal;
    shelfInputs.fill (-1.0f);
}

void FeedbackLoop::setTargets (const Targets& values) noexcept
{
    settled = false;
    feedbackGain.setTargetValue (values.feedbackGain);
    polarity.setTargetValue (values.polarity);
    cross.setTargetValue (values.cross);
    lowFrequency.setTargetValue (values.lowFrequencyHz);
    highFrequency.setTargetValue (values.highFrequencyHz);
    lowGain.setTargetValue (values.lowGain);
    midGain.setTargetValue (values.midGain);
    highGain.setTargetValue (values.highGain);
}

void FeedbackLoop::beginBlock() noexcept
{
    settled = ! feedbackGain.isSmoothing() && ! polarity.isSmoothing() && ! cross.isSmoothing()
              && ! lowFrequency.isSmoothing() && ! highFrequency.isSmoothing()
              && ! lowGain.isSmoothing() && ! midGain.isSmoothing() && ! highGain.isSmoothing()
              && shelfInputs[0] == lowFrequency.getTargetValue() && shelfInputs[1] == highFrequency.getTargetValue()
              && shelfInputs[2] == lowGain.getTargetValue() && shelfInputs[3] == midGain.getTargetValue()
              && shelfInputs[4] == highGain.getTargetValue();
}

void FeedbackLoop::damp (float yL, float yR, float inputGain, float& wetL, float& wetR, float& storeL, float& storeR) noexcept
{
    float p, gMid;

    if (settled)
    {
        // Every smoother stands at its target and the shelves were made from those.
        p = polarity.getTargetValue();
        gMid = midGain.getTargetValue();
    }
    else
    {
        p = polarity.getNextValue();
        const float lo = lowFrequency.getNextValue();
        const float hi = highFrequency.getNextValue();
        const float gLo = lowGain.getNextValue();
        gMid = midGain.getNextValue();
        const float gHi = highGain.getNextValue();

        // The coefficients only change while a smoother moves.
        if (lo != shelfInputs[0] || hi != shelfInputs[1] || gLo != shelfInputs[2] || gMid != shelfInputs[3] || gHi != shelfInputs[4])
        {
            shelfInputs = { lo, hi, gLo, gMid, gHi };
            updateShelves (lo, hi, gLo, gMid, gHi);
        }
    }

    const std::array<float, 2> v { p * yL, p * yR };

    const auto& l = lowShelfCoefficients;
    const auto& h = highShelfCoefficients;
    const float kl = l.gain, ql = l.rootGain, a1l = l.a1, a2l = l.a2, a3l = l.a3;
    const float kh = h.gain, qh = h.rootGain, a1h = h.a1, a2h = h.a2, a3h = h.a3;

    std::array<float, 2> damped;

    for (size_t c = 0; c < 2; ++c)
    {
        float& l1 = lowShelf.ic1[c];
        float& l2 = lowShelf.ic2[c];
        const float el = v[c] - l2;
        const float bpl = a1l * l1 + a2l * el;
        const float lpl = l2 + a2l * l1 + a3l * el;
        l1 = 2.0f * bpl - l1;
        l2 = 2.0f * lpl - l2;
        const float s = v[c] + 2.0f * (ql - 1.0f) * bpl + (kl - 1.0f) * lpl;

        float& h1 = highShelf.ic1[c];
        float& h2 = highShelf.ic2[c];
        const float eh = s - h2;
        const float bph = a1h * h1 + a2h * eh;
        const float lph = h2 + a2h * h1 + a3h * eh;
        h1 = 2.0f * bph - h1;
        h2 = 2.0f * lph - h2;
        damped[c] = gMid * (kh * s + 2.0f * (qh - kh) * bph + (1.0f - kh) * lph);
    }

    // Normally the damped signal is stored; while freeze holds the input gain
    // at 0 the undamped one, so a frozen sound loses nothing in the damping.
    storeL = (damped[0] - v[0]) * inputGain + v[0];
    storeR = (damped[1] - v[1]) * inputGain + v[1];

    wetL = damped[0];
    wetR = damped[1];
}

void FeedbackLoop::updateShelves (float lo, float hi, float gLo, float gMid, float gHi) noexcept
{
    // The crossovers may be set in either order.
    const float fl = std::min (lo, hi);
    const float fh = std::max (lo, hi);
    const float kl = gLo * (1.0f / gMid);
    const float kh = gHi * (1.0f / gMid);

    // Low shelf at fl with gain kl.
    const float ql = std::sqrt (kl);
    const float gl = tanApprox (std::min (fl * lowShelfReciprocalRate, 0.5f)) * approximateReciprocalSqrt (ql);
    auto& l = lowShelfCoefficients;
    l.gain = kl;
    l.rootGain = ql;
    l.a1 = 1.0f / (1.0f + gl * (gl + 2.0f));
    l.a2 = gl * l.a1;
    l.a3 = gl * l.a2;

    // High shelf at fh with gain kh.
    const float qh = std::sqrt (kh);
    const float gh = tanApprox (std::min (fh * highShelfReciprocalRate, 0.5f)) * std::sqrt (qh);
    auto& h = highShelfCoefficients;
    h.gain = kh;
    h.rootGain = qh;
    h.a1 = 1.0f / (1.0f + gh * (gh + 2.0f));
    h.a2 = gh * h.a1;
    h.a3 = gh * h.a2;
}

void FeedbackLoop::clearState() noexcept
{
    feedback.fill (0.0f);
    lowShelf = {};
    highShelf = {};
}

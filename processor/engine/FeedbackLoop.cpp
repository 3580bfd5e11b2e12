/*
 * Runs the per-sample state of the reverb's feedback path: a loop delay (a DelayTimeInput
 * partnered with the predelay) and smoothers for feedback gain, polarity, cross-feed and the
 * two-shelf damping filter. prepare() or jumpTo() sets the starting values, setTargets() gives new
 * ones each block, and beginBlock() then decides whether every smoother stands still so that the
 * per-sample code can use the fixed vectors in settledVectors. While something moves,
 * stepDampingSmoothers() advances the damping smoothers one sample and rebuilds the shelf
 * coefficients only when an input changed. Feedback and shelf filter state are cleared together by
 * resetFilters().
 */
#include "FeedbackLoop.h"

#include "ReciprocalSqrtEstimate.h"
#include "TanApproximation.h"

#include "product/parameters/ParameterRanges.h"

#include <cmath>

namespace
{
// The loop delay's rings are sized for the end of Delay's range.
constexpr float maximumLoopDelaySeconds = parameterRanges::dly.end;

/** One Newton step on the reciprocal square-root estimate. */
float approximateReciprocalSqrt (float q) noexcept
{
    const float r0 = reciprocalSqrtEstimate (q);
    // Newton's step r1 = r0 (3 - q r0²) / 2 roughly doubles the number of correct bits of the
    // estimate.
    return r0 * (3.0f - q * r0 * r0) / 2.0f;
}
} // namespace

// With the predelay as partner, Delay Link makes the loop delay read the predelay's time.
FeedbackLoop::FeedbackLoop (const std::atomic<float>& hostTempo, const DelayTimeInput& predelay) noexcept
    : loopDelay (maximumLoopDelaySeconds, hostTempo, &predelay)
{
}

void FeedbackLoop::jumpTo (const Targets& values) noexcept
{
    // Feedback, polarity and cross start from 0, so the next block ramps them in, while the
    // damping values are taken at once.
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

bool FeedbackLoop::prepare (double sampleRate, int smootherSteps, const Targets& values)
{
    settled = false;
    // The smoothers below are set up even when the rings cannot be had; the caller learns of that
    // from the returned flag.
    const auto ringsReady = loopDelay.prepare (sampleRate);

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

    shelfReciprocalRate = static_cast<float> (1.0 / sampleRate);
    // Setting shelfInputs to -1 keeps beginBlock() from calling the loop settled while every
    // damping target differs from -1, so that the first moving sample goes through
    // stepDampingSmoothers() and computes the coefficients.
    shelfInputs.fill (-1.0f);
    return ringsReady;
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
    // Settled needs both still smoothers and coefficients built from the current targets.
    settled = ! feedbackGain.isSmoothing() && ! polarity.isSmoothing() && ! cross.isSmoothing()
              && ! lowFrequency.isSmoothing() && ! highFrequency.isSmoothing()
              && ! lowGain.isSmoothing() && ! midGain.isSmoothing() && ! highGain.isSmoothing()
              && shelfInputs[0] == lowFrequency.getTargetValue() && shelfInputs[1] == highFrequency.getTargetValue()
              && shelfInputs[2] == lowGain.getTargetValue() && shelfInputs[3] == midGain.getTargetValue()
              && shelfInputs[4] == highGain.getTargetValue();

    // keep is the share 1 - c of a channel's own feedback.
    settledVectors = { lanes::broadcast (feedbackGain.getTargetValue()), lanes::broadcast (cross.getTargetValue()),
                       lanes::broadcast (1.0f - cross.getTargetValue()), lanes::broadcast (polarity.getTargetValue()),
                       lanes::broadcast (midGain.getTargetValue()) };
}

void FeedbackLoop::stepDampingSmoothers (float& p, float& gMid) noexcept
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

FeedbackLoop::ShelfVectors FeedbackLoop::lowShelfVectors (const ShelfCoefficients& c) noexcept
{
    return { lanes::broadcast (c.a1), lanes::broadcast (c.a2), lanes::broadcast (c.a3),
             lanes::broadcast (2.0f * (c.rootGain - 1.0f)), lanes::broadcast (c.gain - 1.0f) };
}

FeedbackLoop::HighShelfVectors FeedbackLoop::highShelfVectors (const ShelfCoefficients& c) noexcept
{
    HighShelfVectors v;
    // High-shelf vectors use rootGain - gain and 1 - gain, with gain kept as a direct term, unlike
    // the low shelf's rootGain - 1 and gain - 1.
    static_cast<ShelfVectors&> (v) = { lanes::broadcast (c.a1), lanes::broadcast (c.a2), lanes::broadcast (c.a3),
                                       lanes::broadcast (2.0f * (c.rootGain - c.gain)), lanes::broadcast (1.0f - c.gain) };
    v.directGain = lanes::broadcast (c.gain);
    return v;
}

void FeedbackLoop::updateShelves (float lo, float hi, float gLo, float gMid, float gHi) noexcept
{
    // The crossovers may be set in either order.
    const float fl = std::min (lo, hi);
    const float fh = std::max (lo, hi);
    // The shelves are relative to the mid gain, which is applied on its own; for example lows 2
    // and mid 1 give kl = 2.
    const float kl = gLo * (1.0f / gMid);
    const float kh = gHi * (1.0f / gMid);

    // Low shelf at fl with gain kl.
    const float ql = std::sqrt (kl);
    // The frequency ratio is held at 0.5, half the sample rate, and the low shelf's g is divided
    // by kl to the quarter power.
    const float gl = TanApproximation::of (std::min (fl * shelfReciprocalRate, 0.5f)).tan() * approximateReciprocalSqrt (ql);
    ShelfCoefficients l;
    l.gain = kl;
    l.rootGain = ql;
    // The value 1 / (1 + g(g + 2)) equals 1 / (1 + g)²; with g = 1, a1, a2 and a3 all come out at
    // 0.25.
    l.a1 = 1.0f / (1.0f + gl * (gl + 2.0f));
    l.a2 = gl * l.a1;
    l.a3 = gl * l.a2;

    // High shelf at fh with gain kh.
    const float qh = std::sqrt (kh);
    // The high shelf multiplies by kh to the quarter power, where the low shelf divides.
    const float gh = TanApproximation::of (std::min (fh * shelfReciprocalRate, 0.5f)).tan() * std::sqrt (qh);
    ShelfCoefficients h;
    h.gain = kh;
    h.rootGain = qh;
    h.a1 = 1.0f / (1.0f + gh * (gh + 2.0f));
    h.a2 = gh * h.a1;
    h.a3 = gh * h.a2;

    lowVectors = lowShelfVectors (l);
    highVectors = highShelfVectors (h);
}

void FeedbackLoop::resetFilters() noexcept
{
    // The smoothers, the coefficients and the delay rings are left as they are.
    feedback.fill (0.0f);
    lowShelf = {};
    highShelf = {};
}

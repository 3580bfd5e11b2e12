#include "FeedbackLoop.h"

#include "product/parameters/ParameterRanges.h"

#include <cmath>
#include <xmmintrin.h>

namespace
{
constexpr float maximumLoopDelaySeconds = parameterRanges::dly.end;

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

namespace
{
struct ShelfOutputs
{
    __m128 band, low;
};
} // namespace

// One step of a shelf's state-variable filter for both channels: its band and
// low outputs, with the two integrator states moved on.
template <typename Vectors, typename State>
static inline ShelfOutputs runShelf (const Vectors& c, State& state, __m128 input) noexcept
{
    const __m128 two = _mm_set1_ps (2.0f);
    const __m128 i1 = _mm_load_ps (state.ic1.data());
    const __m128 i2 = _mm_load_ps (state.ic2.data());
    const __m128 e = _mm_sub_ps (input, i2);
    const __m128 band = _mm_add_ps (_mm_mul_ps (c.a1, i1), _mm_mul_ps (c.a2, e));
    const __m128 low = _mm_add_ps (_mm_add_ps (i2, _mm_mul_ps (c.a2, i1)), _mm_mul_ps (c.a3, e));
    _mm_store_ps (state.ic1.data(), _mm_sub_ps (_mm_mul_ps (two, band), i1));
    _mm_store_ps (state.ic2.data(), _mm_sub_ps (_mm_mul_ps (two, low), i2));
    return { band, low };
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

    // Both channels at once, left in lane 0 and right in lane 1: the same
    // operations in the same order as one channel at a time.
    const __m128 v = _mm_mul_ps (_mm_set1_ps (p), _mm_unpacklo_ps (_mm_set_ss (yL), _mm_set_ss (yR)));

    const auto low = runShelf (lowVectors, lowShelf, v);
    const __m128 s = _mm_add_ps (_mm_add_ps (v, _mm_mul_ps (lowVectors.bandGain, low.band)), _mm_mul_ps (lowVectors.lowGain, low.low));

    const auto& h = highVectors;
    const auto high = runShelf (h, highShelf, s);
    const __m128 shelved = _mm_add_ps (_mm_add_ps (_mm_mul_ps (h.directGain, s), _mm_mul_ps (h.bandGain, high.band)), _mm_mul_ps (h.lowGain, high.low));
    const __m128 damped = _mm_mul_ps (_mm_set1_ps (gMid), shelved);

    // Normally the damped signal is stored; while freeze holds the input gain
    // at 0 the undamped one, so a frozen sound loses nothing in the damping.
    const __m128 stored = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (damped, v), _mm_set1_ps (inputGain)), v);

    storeL = _mm_cvtss_f32 (stored);
    storeR = _mm_cvtss_f32 (_mm_shuffle_ps (stored, stored, _MM_SHUFFLE (1, 1, 1, 1)));
    wetL = _mm_cvtss_f32 (damped);
    wetR = _mm_cvtss_f32 (_mm_shuffle_ps (damped, damped, _MM_SHUFFLE (1, 1, 1, 1)));
}

FeedbackLoop::ShelfVectors FeedbackLoop::lowShelfVectors (const ShelfCoefficients& c) noexcept
{
    return { _mm_set1_ps (c.a1), _mm_set1_ps (c.a2), _mm_set1_ps (c.a3),
             _mm_set1_ps (2.0f * (c.rootGain - 1.0f)), _mm_set1_ps (c.gain - 1.0f), _mm_set1_ps (1.0f) };
}

FeedbackLoop::ShelfVectors FeedbackLoop::highShelfVectors (const ShelfCoefficients& c) noexcept
{
    return { _mm_set1_ps (c.a1), _mm_set1_ps (c.a2), _mm_set1_ps (c.a3),
             _mm_set1_ps (2.0f * (c.rootGain - c.gain)), _mm_set1_ps (1.0f - c.gain), _mm_set1_ps (c.gain) };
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

    lowVectors = lowShelfVectors (l);
    highVectors = highShelfVectors (h);
}

void FeedbackLoop::clearState() noexcept
{
    feedback.fill (0.0f);
    lowShelf = {};
    highShelf = {};
}

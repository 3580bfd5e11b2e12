#pragma once

#include "DelayTimeInput.h"
#include "NonFinite.h"
#include "StereoPair.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <emmintrin.h>

//==============================================================================
/**
    The feedback loop around the diffuser: injection of the scaled (and, with
    cross-feedback, crossed) loop output into the diffuser input, then polarity,
    three-band damping with a low and a high shelf, and the loop delay whose
    output comes back at the next sample.

    While freeze holds the input gain at 0 the loop stores the undamped signal,
    so a frozen sound keeps its level and spectrum.
*/
class FeedbackLoop
{
public:
    struct Targets
    {
        float feedbackGain = 0.0f;
        float polarity = 1.0f;
        float cross = 0.0f;
        float lowFrequencyHz = 300.0f, highFrequencyHz = 3000.0f;
        float lowGain = 1.0f, midGain = 1.0f, highGain = 1.0f;
    };

    FeedbackLoop (const std::atomic<float>& hostTempo, const DelayTimeInput& predelay) noexcept;

    /** Sets the damping smoothers to these values without a ramp (construction);
        the feedback-gain, polarity and cross smoothers start at 0.
    */
    void jumpTo (const Targets& values) noexcept;

    /** Ramp lengths, loop-delay rings, jumps of the damping smoothers, snaps of
        the derived ones, filter constants; clears the feedback pair. Message thread.
    */
    void prepare (double sampleRate, int smootherSteps, const Targets& values);

    /** Block update of the smoother targets. */
    void setTargets (const Targets& values) noexcept;

    /** Once per block, after setTargets() and before the block's first sample:
        finds whether every smoother stands at its target and the shelves are
        current, so that the samples of this block can leave them alone.
    */
    void beginBlock() noexcept;

    /** Diffuser input: the input-stage output plus the scaled feedback pair,
        both pairs in lanes 0 (left) and 1 (right). */
    template <bool steady = false>
    [[nodiscard]] __m128 inject (__m128 f) noexcept
    {
        // While settled each smoother's next value is its target.
        __m128 gfb = settledVectors.feedbackGain, c = settledVectors.cross, keep = settledVectors.keep;

        if (! steady && ! settled)
        {
            const float gain = feedbackGain.getNextValue();
            const float crossShare = cross.getNextValue();
            gfb = _mm_set1_ps (gain);
            c = _mm_set1_ps (crossShare);
            keep = _mm_set1_ps (1.0f - crossShare);
        }

        // Per channel: in = f + (1 - c) b + c b', with b the channel's scaled feedback and b' the other's.
        const __m128 b = _mm_mul_ps (gfb, _mm_load_ps (feedback.data()));
        const __m128 crossed = _mm_shuffle_ps (b, b, _MM_SHUFFLE (3, 2, 0, 1));
        return _mm_add_ps (_mm_add_ps (f, _mm_mul_ps (keep, b)), _mm_mul_ps (c, crossed));
    }

    /** Polarity and damping of the diffuser output, then the loop-delay step.
        Returns the damped pair, the wet signal.
    */
    void dampAndStore (float yL, float yR, float inputGain, int loopMinimumLength, float& wetL, float& wetR) noexcept
    {
        const auto wet = dampAndStore (StereoPair::of (yL, yR), inputGain, loopMinimumLength);
        wetL = StereoPair::left (wet);
        wetR = StereoPair::right (wet);
    }

    /** As above, with the pairs in lanes 0 (left) and 1 (right) and zeros in lanes 2 and 3. */
    template <bool steady = false>
    [[nodiscard]] __m128 dampAndStore (__m128 y, float inputGain, int loopMinimumLength) noexcept
    {
        __m128 stored;
        const auto wet = damp<steady> (y, inputGain, stored);
        const auto delayed = loopDelay.process<steady> (StereoPair::left (stored), StereoPair::right (stored), loopMinimumLength);
        _mm_store_ps (feedback.data(), delayed);
        return wet;
    }

    /** For two samples at once (see ReverbEngine): true while the loop delay's
        pair can be read before its write. */
    [[nodiscard]] bool canReadAhead (int samples = 1) const noexcept { return loopDelay.canReadAhead (samples); }

    /** The feedback pair the injection of the sample after the next `ahead` ones
        takes, read before their stores: as dampAndStore() would leave it. */
    void readFeedbackAhead (int ahead = 0) noexcept { _mm_store_ps (feedback.data(), loopDelay.readAhead (ahead)); }

    /** dampAndStore() for a sample whose feedback was read ahead: damping, then the store alone. */
    template <bool steady = false>
    [[nodiscard]] __m128 dampAndStoreAfterRead (__m128 y, float inputGain) noexcept
    {
        __m128 stored;
        const auto wet = damp<steady> (y, inputGain, stored);
        loopDelay.writeAfterRead (StereoPair::left (stored), StereoPair::right (stored));
        return wet;
    }

    /** Settled (see beginBlock()), and the loop delay steady: true for the rest of
        the block. steady of inject() and dampAndStore(): this held at the block's
        start, and the checks it covers are left out. */
    [[nodiscard]] bool isSteady() const noexcept { return settled && loopDelay.isSteady(); }

    /** Zeroes the feedback pair and the shelving-filter states. */
    void clearState() noexcept;

    /** True while the feedback pair and the shelving-filter states are finite
        numbers: whatever non-finite value enters the loop ends up in them. */
    [[nodiscard]] bool isFinite() const noexcept
    {
        return nonFinite::allFinite (feedback.data(), 4) && nonFinite::allFinite (lowShelf.ic1.data(), 4)
               && nonFinite::allFinite (lowShelf.ic2.data(), 4) && nonFinite::allFinite (highShelf.ic1.data(), 4)
               && nonFinite::allFinite (highShelf.ic2.data(), 4);
    }

    /** The tan (pi * x) approximation of the shelves, x clamped at 0.5 by the caller. */
    [[nodiscard]] static float tanApprox (float x) noexcept
    {
        const float x2 = x * x;
        return x * (3.3191311f - 3.1383235f * x2) / (x2 * x2 - 4.4747524f * x2 + 1.0565122f);
    }

    [[nodiscard]] DelayTimeInput& getLoopDelay() noexcept { return loopDelay; }
    [[nodiscard]] const DelayTimeInput& getLoopDelay() const noexcept { return loopDelay; }

private:
    // The tests' view of the insides (defined with the tests).
    friend struct EngineProbe;

    // Left and right in lanes 0 and 1; lanes 2 and 3 see only zeros and stay 0.
    struct ShelfState
    {
        alignas (16) std::array<float, 4> ic1 {};
        alignas (16) std::array<float, 4> ic2 {};
    };

    juce::SmoothedValue<float> feedbackGain, polarity, cross;
    struct ShelfCoefficients
    {
        float gain = 1.0f, rootGain = 1.0f, a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
    };

    void updateShelves (float lo, float hi, float gLo, float gMid, float gHi) noexcept;

    /** One sample's step of the smoothers the damping reads, with the shelves
        remade where they moved; gives this sample's polarity and mid gain. */
    void stepDampingSmoothers (float& p, float& gMid) noexcept;

    // One step of a shelf's state-variable filter for both channels: its band and
    // low outputs, with the two integrator states moved on.
    struct ShelfOutputs
    {
        __m128 band, low;
    };

    template <typename Vectors, typename State>
    static ShelfOutputs runShelf (const Vectors& c, State& state, __m128 input) noexcept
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

    /** Polarity and damping of a diffuser output pair (lanes 0 and 1, zeros in
        2 and 3): returns the damped pair and gives the pair the loop delay stores. */
    template <bool steady>
    __m128 damp (__m128 y, float inputGain, __m128& stored) noexcept
    {
        // While settled every smoother stands at its target and the shelves were made from those.
        __m128 p = settledVectors.polarity, gMid = settledVectors.midGain;

        if (! steady && ! settled)
        {
            float polarityValue, midGainValue;
            stepDampingSmoothers (polarityValue, midGainValue);
            p = _mm_set1_ps (polarityValue);
            gMid = _mm_set1_ps (midGainValue);
        }

        // Both channels at once, left in lane 0 and right in lane 1: the same
        // operations in the same order as one channel at a time.
        const __m128 v = _mm_mul_ps (p, y);

        const auto low = runShelf (lowVectors, lowShelf, v);
        const __m128 s = _mm_add_ps (_mm_add_ps (v, _mm_mul_ps (lowVectors.bandGain, low.band)), _mm_mul_ps (lowVectors.lowGain, low.low));

        const auto& h = highVectors;
        const auto high = runShelf (h, highShelf, s);
        const __m128 shelved = _mm_add_ps (_mm_add_ps (_mm_mul_ps (h.directGain, s), _mm_mul_ps (h.bandGain, high.band)), _mm_mul_ps (h.lowGain, high.low));
        const __m128 damped = _mm_mul_ps (gMid, shelved);

        // Normally the damped signal is stored; while freeze holds the input gain
        // at 0 the undamped one, so a frozen sound loses nothing in the damping.
        stored = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (damped, v), _mm_set1_ps (inputGain)), v);
        return damped;
    }

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> lowFrequency, highFrequency;
    juce::SmoothedValue<float> lowGain, midGain, highGain;
    ShelfState lowShelf, highShelf;

    // The coefficients in all four lanes, with the gains the shelves' output
    // sums use already formed, so that damp() runs both channels in one go.
    struct ShelfVectors
    {
        __m128 a1, a2, a3;
        __m128 bandGain;  // low shelf 2 (sqrt kl - 1); high shelf 2 (sqrt kh - kh)
        __m128 lowGain;   // low shelf kl - 1; high shelf 1 - kh
    };

    struct HighShelfVectors : ShelfVectors
    {
        __m128 directGain; // kh
    };

    static ShelfVectors lowShelfVectors (const ShelfCoefficients& c) noexcept;
    static HighShelfVectors highShelfVectors (const ShelfCoefficients& c) noexcept;

    ShelfVectors lowVectors = lowShelfVectors (ShelfCoefficients {});
    HighShelfVectors highVectors = highShelfVectors (ShelfCoefficients {});
    std::array<float, 5> shelfInputs { -1.0f, -1.0f, -1.0f, -1.0f, -1.0f };
    float shelfReciprocalRate = 0.001f;
    DelayTimeInput loopDelay;
    // Left and right in lanes 0 and 1; lanes 2 and 3 only ever hold zeros.
    alignas (16) std::array<float, 4> feedback {};

    // Set by beginBlock() when no smoother moves and the shelves are current for
    // the whole block; every other change of the loop's inputs clears it.
    bool settled = false;

    // The smoothers' targets in all four lanes, for the samples of a settled block.
    struct SettledVectors
    {
        __m128 feedbackGain, cross, keep, polarity, midGain;
    };

    SettledVectors settledVectors {};
};

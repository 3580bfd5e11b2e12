#pragma once

#include "DelayTimeInput.h"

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

    /** Diffuser input: the input-stage output plus the scaled feedback pair. */
    void inject (float fL, float fR, float& inL, float& inR) noexcept
    {
        // While settled each smoother's next value is its target.
        const float gfb = settled ? feedbackGain.getTargetValue() : feedbackGain.getNextValue();
        const float c = settled ? cross.getTargetValue() : cross.getNextValue();
        const float bL = gfb * feedback[0];
        const float bR = gfb * feedback[1];
        inL = fL + (1.0f - c) * bL + c * bR;
        inR = fR + (1.0f - c) * bR + c * bL;
    }

    /** Polarity and damping of the diffuser output, then the loop-delay step.
        Returns the damped pair, the wet signal.
    */
    void dampAndStore (float yL, float yR, float inputGain, int loopMinimumLength, float& wetL, float& wetR) noexcept
    {
        float storeL, storeR;
        damp (yL, yR, inputGain, wetL, wetR, storeL, storeR);
        loopDelay.process (storeL, storeR, loopMinimumLength, feedback[0], feedback[1]);
    }

    /** Zeroes the feedback pair and the shelving-filter states. */
    void clearState() noexcept;

    /** The tan (pi * x) approximation of the shelves, x clamped at 0.5 by the caller. */
    [[nodiscard]] static float tanApprox (float x) noexcept
    {
        const float x2 = x * x;
        return x * (3.3191311f - 3.1383235f * x2) / (x2 * x2 - 4.4747524f * x2 + 1.0565122f);
    }

    [[nodiscard]] DelayTimeInput& getLoopDelay() noexcept { return loopDelay; }
    [[nodiscard]] const DelayTimeInput& getLoopDelay() const noexcept { return loopDelay; }
    [[nodiscard]] float getFeedbackGain() const noexcept { return feedbackGain.getCurrentValue(); }
    [[nodiscard]] float getFeedback (int channel) const noexcept { return feedback[(size_t) channel]; }

private:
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
    void damp (float yL, float yR, float inputGain, float& wetL, float& wetR, float& storeL, float& storeR) noexcept;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> lowFrequency, highFrequency;
    juce::SmoothedValue<float> lowGain, midGain, highGain;
    ShelfState lowShelf, highShelf;
    ShelfCoefficients lowShelfCoefficients, highShelfCoefficients;

    // The coefficients in all four lanes, with the gains the shelves' output
    // sums use already formed, so that damp() runs both channels in one go.
    struct ShelfVectors
    {
        __m128 a1, a2, a3;
        __m128 bandGain;  // low shelf 2 (sqrt kl - 1); high shelf 2 (sqrt kh - kh)
        __m128 lowGain;   // low shelf kl - 1; high shelf 1 - kh
        __m128 directGain; // high shelf kh (unused by the low shelf)
    };

    static ShelfVectors lowShelfVectors (const ShelfCoefficients& c) noexcept;
    static ShelfVectors highShelfVectors (const ShelfCoefficients& c) noexcept;

    ShelfVectors lowVectors = lowShelfVectors (ShelfCoefficients {});
    ShelfVectors highVectors = highShelfVectors (ShelfCoefficients {});
    std::array<float, 5> shelfInputs { -1.0f, -1.0f, -1.0f, -1.0f, -1.0f };
    float lowShelfReciprocalRate = 0.001f;
    float highShelfReciprocalRate = 0.001f;
    DelayTimeInput loopDelay;
    std::array<float, 2> feedback {};

    // Set by beginBlock() when no smoother moves and the shelves are current for
    // the whole block; every other change of the loop's inputs clears it.
    bool settled = false;
};

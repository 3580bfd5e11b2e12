#pragma once

#include "DelayTimeInput.h"
#include "FloatLanes.h"
#include "NonFinite.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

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
        the derived ones, filter constants; zeroes the feedback pair. Returns
        false when the loop delay's rings could not get their memory. Message thread.
    */
    bool prepare (double sampleRate, int smootherSteps, const Targets& values);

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
    [[nodiscard]] lanes::Floats inject (lanes::Floats f) noexcept
    {
        // While settled each smoother's next value is its target.
        lanes::Floats gfb = settledVectors.feedbackGain, c = settledVectors.cross, keep = settledVectors.keep;

        if (! steady && ! settled)
        {
            const float gain = feedbackGain.getNextValue();
            const float crossShare = cross.getNextValue();
            gfb = lanes::broadcast (gain);
            c = lanes::broadcast (crossShare);
            keep = lanes::broadcast (1.0f - crossShare);
        }

        // Per channel: in = f + (1 - c) b + c b', with b the channel's scaled feedback and b' the other's.
        const lanes::Floats b = gfb * lanes::load (feedback.data());
        const lanes::Floats crossed = lanes::swapPairLanes (b);
        return f + keep * b + c * crossed;
    }

    /** Polarity and damping of the diffuser output, then the loop-delay step.
        Returns the damped pair, the wet signal. The pairs are in lanes 0 (left)
        and 1 (right) with zeros in lanes 2 and 3.
    */
    template <bool steady = false>
    [[nodiscard]] lanes::Floats dampAndStore (lanes::Floats y, float inputGain, int loopMinimumLength) noexcept
    {
        lanes::Floats stored;
        const auto wet = damp<steady> (y, inputGain, stored);
        const auto delayed = loopDelay.process<steady> (lanes::left (stored), lanes::right (stored), loopMinimumLength);
        lanes::store (feedback.data(), delayed);
        return wet;
    }

    /** For samples run together (see ReverbEngine::canRunTogether()): true while
        the loop delay's pairs of the next `samples` samples can be read before their writes. */
    [[nodiscard]] bool canReadAhead (int samples = 1) const noexcept { return loopDelay.canReadAhead (samples); }

    /** The feedback pair the injection of the sample after the next `ahead` ones
        takes, read before their stores: as dampAndStore() would leave it. */
    void readFeedbackAhead (int ahead = 0) noexcept { lanes::store (feedback.data(), loopDelay.readAhead (ahead)); }

    /** dampAndStore() for a sample whose feedback was read ahead: damping, then the store alone. */
    template <bool steady = false>
    [[nodiscard]] lanes::Floats dampAndStoreAfterRead (lanes::Floats y, float inputGain) noexcept
    {
        lanes::Floats stored;
        const auto wet = damp<steady> (y, inputGain, stored);
        loopDelay.writeAfterRead (lanes::left (stored), lanes::right (stored));
        return wet;
    }

    /** Settled (see beginBlock()), and the loop delay steady: true for the rest of
        the block. steady of inject() and dampAndStore(): this held at the block's
        start, and the checks it covers are left out. */
    [[nodiscard]] bool isSteady() const noexcept { return settled && loopDelay.isSteady(); }

    /** Zeroes the feedback pair and the shelving-filter states. */
    void resetFilters() noexcept;

    /** True while the feedback pair and the shelving-filter states are finite
        numbers: whatever non-finite value enters the loop ends up in them. */
    [[nodiscard]] bool isFinite() const noexcept
    {
        return nonFinite::allFinite (feedback.data(), 4) && nonFinite::allFinite (lowShelf.ic1.data(), 4)
               && nonFinite::allFinite (lowShelf.ic2.data(), 4) && nonFinite::allFinite (highShelf.ic1.data(), 4)
               && nonFinite::allFinite (highShelf.ic2.data(), 4);
    }

    [[nodiscard]] DelayTimeInput& getLoopDelay() noexcept { return loopDelay; }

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
        lanes::Floats band, low;
    };

    template <typename Vectors, typename State>
    static ShelfOutputs runShelf (const Vectors& c, State& state, lanes::Floats input) noexcept
    {
        const lanes::Floats two = lanes::broadcast (2.0f);
        const lanes::Floats i1 = lanes::load (state.ic1.data());
        const lanes::Floats i2 = lanes::load (state.ic2.data());
        const lanes::Floats e = input - i2;
        const lanes::Floats band = c.a1 * i1 + c.a2 * e;
        const lanes::Floats low = i2 + c.a2 * i1 + c.a3 * e;
        lanes::store (state.ic1.data(), two * band - i1);
        lanes::store (state.ic2.data(), two * low - i2);
        return { band, low };
    }

    /** Polarity and damping of a diffuser output pair (lanes 0 and 1, zeros in
        2 and 3): returns the damped pair and gives the pair the loop delay stores. */
    template <bool steady>
    lanes::Floats damp (lanes::Floats y, float inputGain, lanes::Floats& stored) noexcept
    {
        // While settled every smoother stands at its target and the shelves were made from those.
        lanes::Floats p = settledVectors.polarity, gMid = settledVectors.midGain;

        if (! steady && ! settled)
        {
            float polarityValue, midGainValue;
            stepDampingSmoothers (polarityValue, midGainValue);
            p = lanes::broadcast (polarityValue);
            gMid = lanes::broadcast (midGainValue);
        }

        // Both channels at once, left in lane 0 and right in lane 1: the same
        // operations in the same order as one channel at a time.
        const lanes::Floats v = p * y;

        const auto low = runShelf (lowVectors, lowShelf, v);
        const lanes::Floats s = v + lowVectors.bandGain * low.band + lowVectors.lowGain * low.low;

        const auto& h = highVectors;
        const auto high = runShelf (h, highShelf, s);
        const lanes::Floats shelved = h.directGain * s + h.bandGain * high.band + h.lowGain * high.low;
        const lanes::Floats damped = gMid * shelved;

        // Normally the damped signal is stored; while freeze holds the input gain
        // at 0 the undamped one, so a frozen sound loses nothing in the damping.
        stored = (damped - v) * lanes::broadcast (inputGain) + v;
        return damped;
    }

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> lowFrequency, highFrequency;
    juce::SmoothedValue<float> lowGain, midGain, highGain;
    ShelfState lowShelf, highShelf;

    // The coefficients in all four lanes, with the gains the shelves' output
    // sums use already formed, so that damp() runs both channels in one go.
    struct ShelfVectors
    {
        lanes::Floats a1, a2, a3;
        lanes::Floats bandGain;  // low shelf 2 (sqrt kl - 1); high shelf 2 (sqrt kh - kh)
        lanes::Floats lowGain;   // low shelf kl - 1; high shelf 1 - kh
    };

    struct HighShelfVectors : ShelfVectors
    {
        lanes::Floats directGain; // kh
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
        lanes::Floats feedbackGain, cross, keep, polarity, midGain;
    };

    SettledVectors settledVectors {};
};

#pragma once

#include "DelayTimeInput.h"
#include "FloatLanes.h"
#include "NonFinite.h"
#include "TanApproximation.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

//==============================================================================
/**
    The input stage in front of the feedback loop: input width (scaled by the
    freeze gate), predelay, then a low cut and a high cut, both one-pole
    trapezoidal filters.
*/
class InputStage
{
public:
    explicit InputStage (const std::atomic<float>& hostTempo) noexcept;

    /** Sets the smoothers to these values without a ramp (construction). */
    void jumpTo (float width, float lowCutHz, float highCutHz) noexcept;

    /** Ramp lengths, jumps, predelay rings and filter constants. Returns false when the predelay's rings could not
        get their memory. Message thread. */
    bool prepare (double sampleRate, int smootherSteps, float width, float lowCutHz, float highCutHz);

    /** Block update of the smoother targets. */
    void setTargets (float width, float lowCutHz, float highCutHz) noexcept;

    /** Once per block, after setTargets() and the predelay's time update, before
        the block's first sample: finds whether the smoothers stand at their
        targets with the filter gains made from them, so that the samples can
        leave them alone.
    */
    void beginBlock (int minimumDelayLength) noexcept
    {
        settled = ! width.isSmoothing() && ! lowCut.isSmoothing() && ! highCut.isSmoothing()
                  && lowCutHzSeen == lowCut.getTargetValue() && highCutHzSeen == highCut.getTargetValue();
        settledMix = mixFor (width.getTargetValue());
        settledOtherMix = 1.0f - settledMix;
        predelay.beginBlock (minimumDelayLength);
    }

    /** One stereo sample: the dry pair in lanes 0 (left) and 1 (right) in, the
        filtered pair in the same lanes out (lanes 2 and 3 of the result are 0).
        g is the freeze gate.
        steady: isSteady() held at the block's start, and the checks it covers are left out.
    */
    template <bool steady = false>
    [[nodiscard]] lanes::Floats process (lanes::Floats dry, float g, int minimumDelayLength) noexcept
    {
        const bool still = steady || settled;

        const float xL = lanes::left (dry);
        const float xR = lanes::right (dry);

        // While settled the width's next value is its target, whose shares the block start made.
        float u = settledMix, v = settledOtherMix;

        if (! still)
        {
            u = mixFor (width.getNextValue());
            v = 1.0f - u;
        }

        const float left = (u * xL + v * xR) * g;
        const float right = (v * xL + u * xR) * g;

        const lanes::Floats in = predelay.process<steady> (left, right, minimumDelayLength);

        // The gains only change while a smoother moves.
        if (! still)
        {
            const float lowHz = lowCut.getNextValue();
            const float highHz = highCut.getNextValue();

            if (lowHz != lowCutHzSeen)
            {
                lowCutHzSeen = lowHz;
                lowCutGain = lanes::broadcast (gain (lowHz, reciprocalRate));
            }

            if (highHz != highCutHzSeen)
            {
                highCutHzSeen = highHz;
                highCutGain = lanes::broadcast (gain (highHz, reciprocalRate));
            }
        }

        // The one-pole low pass with state z: lp = z + G (in - z), then z = lp + G (in - z);
        // the low cut is in - lp. Both channels at once, left in lane 0 and right in lane 1.
        const lanes::Floats zl = lanes::load (lowCutState.data());
        const lanes::Floats dlow = in - zl;
        const lanes::Floats lpl = zl + lowCutGain * dlow;
        lanes::store (lowCutState.data(), lpl + lowCutGain * dlow);
        const lanes::Floats highPassed = in - lpl;

        const lanes::Floats zh = lanes::load (highCutState.data());
        const lanes::Floats dhigh = highPassed - zh;
        const lanes::Floats lph = zh + highCutGain * dhigh;
        lanes::store (highCutState.data(), lph + highCutGain * dhigh);

        return lph;
    }

    /** Settled, and the predelay steady: true for the rest of the block. */
    [[nodiscard]] bool isSteady() const noexcept { return settled && predelay.isSteady(); }

    /** Zeroes both filters' states. */
    void resetFilters() noexcept;

    /** True while both filters' states are finite numbers. */
    [[nodiscard]] bool isFinite() const noexcept
    {
        return nonFinite::allFinite (lowCutState.data(), 4) && nonFinite::allFinite (highCutState.data(), 4);
    }

    [[nodiscard]] DelayTimeInput& getPredelay() noexcept { return predelay; }

private:
    // The tests' view of the insides (defined with the tests).
    friend struct EngineProbe;

    /** The one-pole gain G = T / (1 + T), T = tan (pi * f / sampleRate) approximated (TanApproximation). */
    [[nodiscard]] static float gain (float frequencyHz, float reciprocalSampleRate) noexcept
    {
        return TanApproximation::of (std::min (frequencyHz * reciprocalSampleRate, 0.5000814f)).onePoleGain();
    }

    // The share u of a channel's own side at a width: the channel is u own + (1 - u) other.
    static float mixFor (float widthValue) noexcept { return (widthValue + 1.0f) / 2.0f; }

    juce::SmoothedValue<float> width, lowCut, highCut;
    DelayTimeInput predelay;
    // Left and right in lanes 0 and 1; lanes 2 and 3 see only zeros and stay 0.
    alignas (16) std::array<float, 4> lowCutState {};
    alignas (16) std::array<float, 4> highCutState {};
    float reciprocalRate = 0.001f;
    float lowCutHzSeen = -1.0f, highCutHzSeen = -1.0f;
    // The filter gains in all four lanes.
    lanes::Floats lowCutGain = lanes::zero(), highCutGain = lanes::zero();
    float settledMix = 1.0f, settledOtherMix = 0.0f;

    // Set by beginBlock() when no smoother moves and the gains are current for
    // the whole block; every other change of the inputs clears it.
    bool settled = false;
};

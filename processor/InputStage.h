#pragma once

#include "DelayTimeInput.h"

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

    /** Ramp lengths, jumps, predelay rings and filter constants. Message thread. */
    void prepare (double sampleRate, int smootherSteps, float width, float lowCutHz, float highCutHz);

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
        predelay.beginBlock (minimumDelayLength);
    }

    /** One stereo sample: dry pair in, filtered pair out. g is the freeze gate. */
    void process (float xL, float xR, float g, int minimumDelayLength, float& outL, float& outR) noexcept
    {
        // While settled each smoother's next value is its target.
        const float u = ((settled ? width.getTargetValue() : width.getNextValue()) + 1.0f) / 2.0f;
        const float left = (u * xL + (1.0f - u) * xR) * g;
        const float right = ((1.0f - u) * xL + u * xR) * g;

        float dl, dr;
        predelay.process (left, right, minimumDelayLength, dl, dr);

        // The gains only change while a smoother moves.
        if (! settled)
        {
            const float lowHz = lowCut.getNextValue();
            const float highHz = highCut.getNextValue();

            if (lowHz != lowCutHzSeen)
            {
                lowCutHzSeen = lowHz;
                lowGain = gain (lowHz, lowCutReciprocalRate);
            }

            if (highHz != highCutHzSeen)
            {
                highCutHzSeen = highHz;
                highGain = gain (highHz, highCutReciprocalRate);
            }
        }

        outL = lowPass (highCutState[0], highGain, highPass (lowCutState[0], lowGain, dl));
        outR = lowPass (highCutState[1], highGain, highPass (lowCutState[1], lowGain, dr));
    }

    /** Zeroes both filters' states. */
    void clearFilters() noexcept;

    [[nodiscard]] DelayTimeInput& getPredelay() noexcept { return predelay; }
    [[nodiscard]] const DelayTimeInput& getPredelay() const noexcept { return predelay; }

    /** The one-pole gain G = T / (1 + T), T a rational approximation of tan (pi * f / sampleRate). */
    [[nodiscard]] static float gain (float frequencyHz, float reciprocalSampleRate) noexcept
    {
        const float x = std::min (frequencyHz * reciprocalSampleRate, 0.5000814f);
        const float x2 = x * x;
        const float numerator = x * (3.3191311f - 3.1383235f * x2);
        const float denominator = x2 * x2 - 4.4747524f * x2 + 1.0565122f;
        return numerator / (denominator + numerator);
    }

private:
    static float lowPass (float& z, float g, float in) noexcept
    {
        const float lp = z + g * (in - z);
        z = lp + g * (in - z);
        return lp;
    }

    static float highPass (float& z, float g, float in) noexcept
    {
        return in - lowPass (z, g, in);
    }

    juce::SmoothedValue<float> width, lowCut, highCut;
    DelayTimeInput predelay;
    std::array<float, 2> lowCutState {}, highCutState {};
    float lowCutReciprocalRate = 0.001f;
    float highCutReciprocalRate = 0.001f;
    float lowCutHzSeen = -1.0f, highCutHzSeen = -1.0f;
    float lowGain = 0.0f, highGain = 0.0f;

    // Set by beginBlock() when no smoother moves and the gains are current for
    // the whole block; every other change of the inputs clears it.
    bool settled = false;
};

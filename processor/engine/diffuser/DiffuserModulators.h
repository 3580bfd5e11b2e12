#pragma once

#include "DiffuserCore.h"

#include <juce_audio_basics/juce_audio_basics.h>

//==============================================================================
/**
    The diffuser's 24 modulators: their rates, start phases and the smoothing
    of the modulation rate and depth. The per-sample phase steps are the
    kernels' (DiffuserCore::phase, increment, lfo).
*/
class DiffuserModulators
{
public:
    static constexpr int numStages = DiffuserLayout::numStages;

    /** Modulator k runs at rateIntegers[k] / 199 times the modulation rate. */
    static const DiffuserLayout::StageArray<int> rateIntegers;

    DiffuserModulators() noexcept;

    /** Sets the modulators' rates for this sample rate and gives them random start phases. */
    void prepare (double sampleRate, DiffuserCore& core) noexcept;

    /** Sets the smoothers' ramp length (samples) and jumps them to these values. */
    void resetSmoothers (int steps, float modRate, float modDepth) noexcept;

    /** Jumps the smoothers to these values. */
    void jumpTo (float modRate, float modDepth) noexcept;

    void setTargets (float modRate, float modDepth) noexcept;

    [[nodiscard]] bool isSmoothing() const noexcept { return rateSmoother.isSmoothing() || depthSmoother.isSmoothing(); }
    [[nodiscard]] float getTargetRate() const noexcept { return rateSmoother.getTargetValue(); }
    [[nodiscard]] float getTargetDepth() const noexcept { return depthSmoother.getTargetValue(); }

    /** The next sample's rate and depth factor. */
    [[nodiscard]] float nextRate() noexcept { return rateSmoother.getNextValue(); }
    [[nodiscard]] float nextDepth() noexcept { return depthSmoother.getNextValue(); }

    /** The depth's scaling for a rate: slower modulation swings further. Kept
        for the last rate asked, which only changes while the rate moves. */
    [[nodiscard]] float depthRootFor (float rate) noexcept
    {
        if (rate != depthRate)
        {
            depthRate = rate;
            depthRoot = std::sqrt (0.1f / rate);
        }

        return depthRoot;
    }

    /** True when depthRootFor (rate) would compute nothing. */
    [[nodiscard]] bool hasDepthRootFor (float rate) const noexcept { return rate == depthRate; }

    /** The depth root of the last rate (see depthRootFor()). */
    [[nodiscard]] float getDepthRoot() const noexcept { return depthRoot; }

private:
    // The tests' view of the insides (defined with the tests).
    friend struct DiffuserProbe;

    juce::SmoothedValue<float> rateSmoother, depthSmoother;
    float depthRate = -1.0f, depthRoot = 0.0f;

    // The start phases' own generator: each diffuser has its own, so that
    // instances prepared at once on two threads share nothing. Last, as only
    // preparations use it.
    juce::Random random;
};

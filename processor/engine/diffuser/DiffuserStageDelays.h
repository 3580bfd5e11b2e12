#pragma once

#include "DiffuserCore.h"
#include "SizeSmoother.h"

//==============================================================================
/**
    The stages' delays before modulation and their modulation swing, from the
    three size values (distance, spread, stereo) under inertia smoothing and
    the modulation depth.
*/
class DiffuserStageDelays
{
public:
    static constexpr int numStages = DiffuserLayout::numStages;

    /** Stage base delays, in milliseconds. */
    static const DiffuserLayout::StageArray<float> baseDelaysMs;
    /** Stereo offsets, in milliseconds: added on the left, subtracted on the right. */
    static const DiffuserLayout::StageArray<float> stereoOffsetsMs;

    /** Sets the sample-rate constants; returns, per stage, the longest delay
        in samples a line must hold at this largest distance. */
    [[nodiscard]] DiffuserLayout::StageArray<double> prepare (double sampleRate, float maximumDistance) noexcept;

    /** Jumps the size smoothing to these values. */
    void jumpTo (float distance, float spread, float stereo) noexcept;

    /** The values the smoothing glides toward. */
    void setValues (float distance, float spread, float stereo) noexcept;

    void setInertia (float inertiaSeconds) noexcept;

    /** The swing of a depth factor at a depth root. */
    [[nodiscard]] float depthFor (float depthRoot, float depthFactor) const noexcept { return depthRoot * depthFactor * twoMsSamples; }

    /** Per sample while not settled: one smoothing step, and the delays and
        swings when the sizes or the depth moved. */
    void advance (DiffuserCore& core, float depth) noexcept
    {
        const float a = inertiaCoefficient;
        const float dist = distanceSmoother.next (distanceValue, a) * fortyMsSamples;
        const float spr = spreadSmoother.next (spreadValue, a);
        const float st = stereoSmoother.next (stereoValue, a);

        if (dist == baseDistance && spr == baseSpread && st == baseStereo && depth == baseDepth)
            return;

        baseDistance = dist;
        baseSpread = spr;
        baseStereo = st;
        baseDepth = depth;
        update (core);
    }

    /** True when the smoothing has arrived and the delays and swings are those of this depth. */
    [[nodiscard]] bool isSettledAt (float depth) const noexcept;

    /** The least stage delay any modulation can reach, in samples. */
    [[nodiscard]] float getShortestReach() const noexcept { return shortestReach; }

private:
    // The tests' view of the insides (defined with the tests).
    friend struct DiffuserProbe;

    void update (DiffuserCore& core) noexcept;

    DiffuserLayout::StageArray<float> basePrime {}, stereoPrime {};

    SizeSmoother distanceSmoother, spreadSmoother, stereoSmoother;
    float distanceValue = 0.0f, spreadValue = 0.0f, stereoValue = 0.0f;
    float inertiaCoefficient = 0.0f;

    // The values the delays and swings were last computed for.
    float baseDistance = -1.0f, baseSpread = -1.0f, baseStereo = -1.0f, baseDepth = -1.0f;
    float shortestReach = 0.0f;

    float sampleRate = 1000.0f;
    float twoMsSamples = 0.0f;
    float fortyMsSamples = 1000.0f;
};

#pragma once

#include "processor/engine/diffuser/Diffuser.h"

#include <cstddef>
#include <limits>

/** What tests read of a diffuser's inner state (declared a friend there). */
struct DiffuserProbe
{
    static int getActiveStages (const Diffuser& d) noexcept { return d.coefficients.getActiveStages(); }
    static float getCoefficient (const Diffuser& d, int k) noexcept { return d.coefficients.getCoefficient (k); }
    static float getTarget (const Diffuser& d, int k) noexcept { return d.coefficients.getTarget (k); }
    static float getPhase (const Diffuser& d, int k) noexcept { return d.core.phase[(size_t) k]; }
    static float getBaseDelaySamples (const Diffuser& d, int k) noexcept { return d.stageDelays.getBaseDelaySamples (k); }
    static float getStereoOffsetSamples (const Diffuser& d, int k) noexcept { return d.stageDelays.getStereoOffsetSamples (k); }

    /** The delay of stage k on a channel at the last sample, in samples. */
    static float getPosition (const Diffuser& d, int channel, int k) noexcept
    {
        const auto c = (size_t) channel, s = (size_t) k;
        return d.core.baseDelay[c][s] + d.core.swing[c][s] * d.core.lfo[(s + 12 * c) % Diffuser::numStages];
    }

    static int getLineMask (const Diffuser& d, int k) noexcept { return d.core.lines.lineMask[(size_t) k]; }

    /** Samples a channel's line of stage k holds. */
    static int getLineLength (const Diffuser& d, int, int k) noexcept { return getLineMask (d, k) + 1; }

    /** The first sample of a channel's line of stage k: the two channels of a stage
        share one line, interleaved, so a channel's samples are every other float. */
    static const float* getLineData (const Diffuser& d, int channel, int k) noexcept { return d.core.lines.lineData[(size_t) k] + channel; }

    /** What a channel's line of stage k holds at an index, as the stage reads it. */
    static float readLine (const Diffuser& d, int channel, int k, int index) noexcept { return d.core.lines.read (channel, k, index); }

    static float getSmoothedDistance (const Diffuser& d) noexcept { return d.stageDelays.getSmoothedDistance(); }
    static float getSmoothedSpread (const Diffuser& d) noexcept { return d.stageDelays.getSmoothedSpread(); }
    static float getSmoothedStereo (const Diffuser& d) noexcept { return d.stageDelays.getSmoothedStereo(); }

    static void seedModulatorPhases (Diffuser& d, juce::int64 seed) noexcept { d.seedModulatorPhases (seed); }
    static DiffuserTarget setVectorPath (Diffuser& d, DiffuserTarget target) noexcept { return d.setVectorPath (target); }
    static DiffuserTarget activeTarget (const Diffuser& d) noexcept { return d.getTarget(); }
    static const char* activeTargetName (const Diffuser& d) noexcept { return d.getTargetName(); }
    static size_t lineMemoryBytes (const Diffuser& d) noexcept { return d.getLineMemoryBytes(); }

    /** Zeroes everything a clear under way has left, at once. */
    static void finishClearing (Diffuser& d) noexcept { d.continueClearing (std::numeric_limits<int>::max()); }
};

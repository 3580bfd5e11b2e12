#pragma once

#include "processor/engine/LazyClear.h"
#include "processor/engine/diffuser/Diffuser.h"
#include "support/VectorPaths.h"

#include <cstddef>
#include <limits>

/** What tests read of a diffuser's inner state (declared a friend there). */
struct DiffuserProbe
{
    static int getActiveStages (const Diffuser& d) noexcept { return d.coefficients.activeStages; }
    static float getCoefficient (const Diffuser& d, int k) noexcept { return d.coefficients.coef[(size_t) k]; }
    static float getTarget (const Diffuser& d, int k) noexcept { return d.coefficients.target[(size_t) k]; }
    static float getPhase (const Diffuser& d, int k) noexcept { return d.core.phase[(size_t) k]; }
    static float getBaseDelaySamples (const Diffuser& d, int k) noexcept { return d.stageDelays.basePrime[(size_t) k]; }
    static float getStereoOffsetSamples (const Diffuser& d, int k) noexcept { return d.stageDelays.stereoPrime[(size_t) k]; }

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

    /** What a channel's line of stage k holds at an index, as the stage reads it
        (zero where a reset under way has yet to zero it). */
    static float readLine (const Diffuser& d, int channel, int k, int index) noexcept
    {
        const auto& lines = d.core.lines;
        const auto s = (size_t) k;

        if (LazyClear::isStale (index & lines.lineMask[s], lines.clearStart[s], lines.clearWritten[s], lines.clearLimit[s], lines.lineMask[s]))
            return 0.0f;

        return lines.lineData[s][2 * index + channel];
    }

    static float getSmoothedDistance (const Diffuser& d) noexcept { return d.stageDelays.distanceSmoother.y2; }
    static float getSmoothedSpread (const Diffuser& d) noexcept { return d.stageDelays.spreadSmoother.y2; }
    static float getSmoothedStereo (const Diffuser& d) noexcept { return d.stageDelays.stereoSmoother.y2; }

    /** Seeds the generator the start phases come from, so that a render repeats. */
    static void seedModulatorPhases (Diffuser& d, juce::int64 seed) noexcept { d.modulators.random.setSeed (seed); }
    static DiffuserTarget setVectorPath (Diffuser& d, DiffuserTarget target) noexcept { return d.setVectorPath (target); }

    /** The instruction set the per-sample kernels run on, and its name ("avx2", "sse2", "neon" or "portable"). */
    static DiffuserTarget activeTarget (const Diffuser& d) noexcept { return d.kernels->target; }
    static const char* activeTargetName (const Diffuser& d) noexcept { return sylvane::test::name (activeTarget (d)); }

    /** Bytes held by the 48 lines and their wrap pairs. */
    static size_t lineMemoryBytes (const Diffuser& d) noexcept { return sizeof (float) * static_cast<size_t> (d.core.lines.block.getCapacity()); }

    static bool isResetting (const Diffuser& d) noexcept { return d.core.lines.isResetting(); }

    /** Zeroes everything a reset under way has left, at once. */
    static void finishReset (Diffuser& d) noexcept { d.continueReset (std::numeric_limits<int>::max()); }
};

#pragma once

#include "processor/engine/ReverbEngine.h"
#include "support/DiffuserProbe.h"
#include "processor/engine/WorkBuffer.h"

#include <cstddef>
#include <limits>

/** What the tests read of the engine's insides, and the few steps only they take, kept out of
    the classes' public interface (each class names this struct its friend). */
struct EngineProbe
{
    //==============================================================================
    static const Diffuser& diffuser (const ReverbEngine& e) noexcept { return e.diffuser; }
    static const DelayTimeInput& predelay (const ReverbEngine& e) noexcept { return e.input.predelay; }
    static const DelayTimeInput& loopDelay (const ReverbEngine& e) noexcept { return e.loop.loopDelay; }
    static int minimumDelayLength (const ReverbEngine& e) noexcept { return e.minimumDelayLength; }

    /** The loop's feedback pair (what the next sample injects) of a channel. */
    static float feedback (const ReverbEngine& e, int channel) noexcept { return e.loop.feedback[(size_t) channel]; }

    /** Seeds the generator each preparation draws the modulators' start phases from, so that a render repeats. */
    static void seedModulatorPhases (ReverbEngine& e, juce::int64 seed) noexcept { DiffuserProbe::seedModulatorPhases (e.diffuser, seed); }

    /** Bytes held by all lines and rings. */
    static size_t memoryBytes (const ReverbEngine& e) noexcept
    {
        size_t bytes = DiffuserProbe::lineMemoryBytes (e.diffuser);

        for (const auto* d : { &predelay (e), &loopDelay (e) })
            bytes += sizeof (float) * static_cast<size_t> (capacity (d->left) + capacity (d->right));

        return bytes;
    }

    /** Zeroes everything a reset under way has left, at once. */
    static void finishReset (ReverbEngine& e) noexcept
    {
        DiffuserProbe::finishReset (e.diffuser);
        finishReset (e.input.getPredelay());
        finishReset (e.loop.getLoopDelay());
    }

    static bool isResetting (const ReverbEngine& e) noexcept
    {
        return DiffuserProbe::isResetting (e.diffuser) || predelay (e).resetting || loopDelay (e).resetting;
    }

    /** Holds every value inside its parameter's range, as the engine takes them; a NaN becomes the default. */
    static EngineSettings limitToRanges (const EngineSettings& values) noexcept { return ReverbEngine::limitToRanges (values); }

    /** Runs the diffuser's kernels of this target from now on if this build and processor have it. */
    static DiffuserTarget setVectorPath (ReverbEngine& e, DiffuserTarget path) noexcept
    {
        return DiffuserProbe::setVectorPath (e.diffuser, path);
    }

    /** One sample as the processor runs it alone: dry pair and freeze gate g in, damped wet pair out. */
    static void processSample (ReverbEngine& e, float xL, float xR, float g, float& wetL, float& wetR) noexcept
    {
        e.advance (g);
        const auto wet = e.processAdvancedSample (lanes::pair (xL, xR), g, [] {});
        wetL = lanes::left (wet);
        wetR = lanes::right (wet);
    }

    //==============================================================================
    static float seconds (const DelayTimeInput& d) noexcept { return d.seconds; }
    static int length (const DelayTimeInput& d) noexcept { return d.length; }
    static int previousLength (const DelayTimeInput& d) noexcept { return d.previousLength; }
    static bool isCrossfading (const DelayTimeInput& d) noexcept { return d.crossfade.isSmoothing(); }
    static int crossfadeSamples (const DelayTimeInput& d) noexcept { return d.crossfadeSamples; }
    static const RingBuffer& leftRing (const DelayTimeInput& d) noexcept { return d.left; }
    static const RingBuffer& rightRing (const DelayTimeInput& d) noexcept { return d.right; }
    static void finishReset (DelayTimeInput& d) noexcept { d.continueReset (std::numeric_limits<int>::max()); }

    //==============================================================================
    /** Floats of the block the ring may use, and where they start. */
    static int capacity (const RingBuffer& r) noexcept { return r.capacity; }
    static const float* data (const RingBuffer& r) noexcept { return r.storage; }

    //==============================================================================
    static int length (const WorkBuffer& b) noexcept { return b.length; }
};

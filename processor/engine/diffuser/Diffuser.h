#pragma once

#include "DiffuserCoefficients.h"
#include "DiffuserCore.h"
#include "DiffuserModulators.h"
#include "DiffuserSettings.h"
#include "DiffuserStageDelays.h"
#include "DiffuserTargets.h"

#include <juce_audio_basics/juce_audio_basics.h>

//==============================================================================
/**
    The diffuser: per channel a chain of up to 24 modulated lattice allpass
    stages, each reading its own delay line at a fractional position.

    Everything that does not wait for the running sample's input (modulators,
    coefficient slew, stage positions, the interpolated reads of every line and
    their products with the coefficients) is computed for all stages at once,
    a vector of stages at a time; only the allpass chain itself is serial, one
    multiply and one add deep per stage, and it stops at the active stage
    count. The two channels' chains are independent and are run side by side.

    Its parts: the modulators (DiffuserModulators), the coefficients and their
    slew (DiffuserCoefficients), the stage delays and size smoothing
    (DiffuserStageDelays), the lines (DiffuserLineBank), what the chain reads
    and when samples may share it (DiffuserChain.h), and the per-sample
    kernels, written once (DiffuserKernel.h) and built for each instruction
    set (DiffuserTargets.h), the fastest the processor runs being taken.

    Audio thread: the block updates, beginBlock(), continueReset(), advance()
    and process() (and their pair and quad forms); between blocks, beginReset().
    Message thread: prepare().
*/
class Diffuser
{
public:
    static constexpr int numStages = DiffuserLayout::numStages;

    /** Stage base delays, in milliseconds. */
    static constexpr const auto& baseDelaysMs = DiffuserStageDelays::baseDelaysMs;
    /** Stereo offsets, in milliseconds: added on the left, subtracted on the right. */
    static constexpr const auto& stereoOffsetsMs = DiffuserStageDelays::stereoOffsetsMs;
    /** Modulator k runs at rateIntegers[k] / 199 times the modulation rate. */
    static constexpr const auto& rateIntegers = DiffuserModulators::rateIntegers;

    Diffuser() noexcept;

    //==============================================================================
    /** Sizes the 48 lines for the largest distance at this sample rate, sets the
        sample-rate constants and the modulator rates, and gives the modulators
        random start phases. Allocates only when the lines need a block larger
        than the one they have, or at most half its size. Returns false when the
        lines could not get their memory.
    */
    bool prepare (double sampleRate, float maximumDistance);

    /** The 48 lines read as zero from now on and the interpolator memories are
        zeroed; write positions, smoothing and modulators stay. The lines
        themselves are zeroed over this and the following blocks (continueReset()),
        each position at the latest just before a stage reads it, so every read
        returns what zeroing them at once would give.
    */
    void beginReset() noexcept;

    /** Back to the start: the modulation smoothers, the coefficients and the size
        smoothing jump to these settings, the write positions rewind, and the
        lines are reset as by beginReset().
    */
    void beginReset (const DiffuserSettings& settings) noexcept;

    /** Once per block while a reset is under way: zeroes this block's share of
        what is left, in proportion to the block's length. */
    void continueReset (int numSamples) noexcept { core.lines.continueReset (numSamples); }

    /** Sets the ramp length of the two modulation smoothers (samples). */
    void resetModulationSmoothers (int steps, float modRate, float modDepth) noexcept;

    //==============================================================================
    /** Block update: targets of the two modulation smoothers. */
    void setModulationTargets (float modRate, float modDepth) noexcept;

    /** Block update: the three size values the smoothing glides toward. */
    void setSizeValues (float distance, float spread, float stereo) noexcept;

    /** Block update: the inertia time in seconds. */
    void setInertia (float inertiaSeconds) noexcept;

    /** Block update: the first numStagesWithShape stages aim at shape, the others at 1. */
    void setStageTargets (int numStagesWithShape, float shape) noexcept;

    /** Once per block, after the block updates and before the block's first
        advance(): finds whether the smoothing and the slew stand still for the
        whole block, so that advance() can leave them alone.
    */
    void beginBlock() noexcept;

    /** Per sample, before process(): size smoothing, modulators (advanced by the
        input gain g), coefficient slew, active stage count, stage positions and
        the interpolated reads. The second sample of a pair (see canPair()) is
        advanced with slot 1, right after the first with slot 0.
    */
    void advance (float inputGain, int slot = 0) noexcept
    {
        // While settled the smoothers' values are their targets and nothing derived
        // from them needs a look; the modulators and positions move every sample.
        const float rate = settled ? modulators.getTargetRate() : advanceSmoothing();
        kernels->advance (core, inputGain, rate, (size_t) slot);
    }

    /** Per sample: runs both channels' chains in place. */
    void process (float& left, float& right) noexcept { kernels->process (core, left, right); }

    /** True for this block when two consecutive samples may run their chains
        side by side (see DiffuserChainSchedule). Set by beginBlock(). */
    [[nodiscard]] bool canPair() const noexcept { return pairable; }

    /** advance() of both samples of a pair, in slots 0 and 1. Only while canPair(). */
    void advancePair (float firstGain, float secondGain) noexcept
    {
        advance (firstGain, 0);
        advance (secondGain, 1);
    }

    /** As canPair(), for four consecutive samples, on targets that run them. */
    [[nodiscard]] bool canQuad() const noexcept { return quadable; }

    /** advance() of four consecutive samples, in slots 0 to 3, with their input
        gains. Only while canQuad(). */
    void advanceQuad (const float* inputGains) noexcept { kernels->advanceQuad (core, inputGains, modulators.getTargetRate()); }

    /** processPair() for four samples: io holds the four (left, right) pairs in
        order, the first two in io[0..3] and the others in io[4..7] (each half
        written and read as one 16-byte vector), and comes back with their
        outputs. Only while canQuad(). */
    void processQuad (float* io) noexcept { kernels->processQuad (core, io); }

    /** Two consecutive samples, advanced in slots 0 and 1, through their chains at
        once: io holds (left, right) of the first and then of the second sample;
        their outputs come back in the same places. Only while canPair(). */
    void processPair (float* io) noexcept { kernels->processPair (core, io); }

private:
    // Tests look inside, seed the phases, choose the target (tests/support/DiffuserProbe.h).
    friend struct DiffuserProbe;

    /** Runs the kernels of this target from now on if this build and processor
        have it; returns the target taken. */
    DiffuserTarget setVectorPath (DiffuserTarget target) noexcept;

    /** advance()'s steps that only do something while smoothing or slewing:
        modulation and size smoothing, coefficient slew, the chain's coefficient
        copies, stage delays and swings. Returns the modulation rate. */
    float advanceSmoothing() noexcept;

    DiffuserCore core;
    DiffuserCoefficients coefficients;
    DiffuserStageDelays stageDelays;

    const DiffuserKernels* kernels = nullptr;

    // Set by beginBlock() when advanceSmoothing() would change nothing for the
    // whole block; every change of the block inputs clears it.
    bool settled = false;

    // See canPair().
    bool pairable = false, quadable = false;

    DiffuserModulators modulators;
};

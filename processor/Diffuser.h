#pragma once

#include "AlignedFloats.h"
#include "LazyClear.h"
#include "SizeSmoother.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

#if ! (defined (__SSE2__) || defined (_M_X64))
 #error "The diffuser is written for x86-64, whose baseline has SSE2."
#endif

#include <immintrin.h>

//==============================================================================
/**
    The diffuser: per channel a chain of up to 24 modulated lattice allpass
    stages, each reading its own delay line at a fractional position.

    Everything that does not wait for the running sample's input (modulators,
    coefficient slew, stage positions, the interpolated reads of every line and
    their products with the coefficients) is computed for all stages at once,
    four or eight at a time; only the allpass chain itself is serial, one
    multiply and one add deep per stage, and it stops at the active stage
    count. The two channels' chains are independent and are run side by side.

    Audio thread: setStageTargets(), advance(), process(). Message thread (or
    between blocks): prepare(), reset(), clearLines().
*/
class Diffuser
{
public:
    static constexpr int numStages = 24;

    /** Stage base delays, in milliseconds. */
    static const std::array<float, numStages> baseDelaysMs;
    /** Stereo offsets, in milliseconds: added on the left, subtracted on the right. */
    static const std::array<float, numStages> stereoOffsetsMs;
    /** Modulator k runs at rateIntegers[k] / 199 times the modulation rate. */
    static const std::array<int, numStages> rateIntegers;

    Diffuser() noexcept;

    //==============================================================================
    /** Sizes the 48 lines for the largest distance at this sample rate, sets the
        sample-rate constants and the modulator rates, and gives the modulators
        random start phases. Allocates only when the lines need a block much
        larger or much smaller than the one they have.
    */
    void prepare (double sampleRate, float maximumDistance);

    /** Jumps the modulation smoothers, the coefficients and the size smoothing,
        and clears every line with its write position and interpolator memory.
    */
    void reset (int numStagesWithShape, float shape, float modRate, float modDepth,
                float distance, float spread, float stereo) noexcept;

    /** The 48 lines read as zero from now on and the interpolator memories are
        zeroed; write positions stay. The lines themselves are zeroed over this and
        the following blocks (continueClearing()), each position at the latest
        just before a stage reads it, so every read returns what a one-shot clear
        would give.
    */
    void clearLines() noexcept;

    /** Once per block while a clear is under way: zeroes this block's share of
        what is left, in proportion to the block's length. */
    void continueClearing (int numSamples) noexcept;

    /** Zeroes everything a clear under way has left, at once. */
    void finishClearing() noexcept;

    [[nodiscard]] bool isClearing() const noexcept { return clearPending; }

    /** Seeds the generator the start phases come from: each diffuser has its
        own, so that instances prepared at once on two threads share nothing. */
    void seedModulatorPhases (juce::int64 seed) noexcept { random.setSeed (seed); }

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
        if (wide)
            advanceWide (inputGain, (size_t) slot);
        else
            advanceBaseline (inputGain, (size_t) slot);
    }

    /** Per sample: runs both channels' chains in place. */
    void process (float& left, float& right) noexcept
    {
        if (wide)
            processWide (left, right);
        else
            processBaseline (left, right);
    }

    /** True for this block when two consecutive samples may run their chains
        side by side: nothing smooths, slews or clears, and every stage reads at
        least two samples back, so that the second sample's reads never wait for
        what the first one writes. Set by beginBlock(). */
    [[nodiscard]] bool canPair() const noexcept { return pairable; }

    /** advance() of both samples of a pair, in slots 0 and 1. Only while canPair(). */
    void advancePair (float firstGain, float secondGain) noexcept
    {
        advance (firstGain, 0);
        advance (secondGain, 1);
    }

    /** As canPair(), for four consecutive samples (every stage reading four
        samples back or more), on the wide path only. */
    [[nodiscard]] bool canQuad() const noexcept { return quadable; }

    /** advance() of four consecutive samples, in slots 0 to 3, with their input
        gains. Only while canQuad(). */
    void advanceQuad (const float* inputGains) noexcept { advanceQuadWide (inputGains); }

    /** processPair() for four samples: io holds the four (left, right) pairs in
        order, the first two in io[0..3] and the others in io[4..7] (each half
        written and read as one 16-byte vector), and comes back with their
        outputs. Only while canQuad(). */
    void processQuad (float* io) noexcept { processQuadWide (io); }

    /** Two consecutive samples, advanced in slots 0 and 1, through their chains at
        once: in holds (left, right) of the first and then of the second sample;
        their outputs come back in the same lanes. Only while canPair(). */
    [[nodiscard]] __m128 processPair (__m128 in) noexcept
    {
        return wide ? processPairWide (in) : processPairBaseline (in);
    }

    //==============================================================================
    /** The per-sample steps come in two forms that give the same bits: the
        baseline for any x86-64 processor (SSE2), and a wide one using AVX2,
        taken where the processor has it. */
    enum class VectorPath
    {
        baseline,
        wide
    };

    /** True when this processor can run the wide path. */
    [[nodiscard]] static bool wideVectorsAvailable() noexcept;

    /** Chooses the path; the wide one only where it is available. Returns the path taken. */
    VectorPath setVectorPath (VectorPath path) noexcept;

    //==============================================================================
    [[nodiscard]] int getActiveStages() const noexcept { return activeStages; }
    [[nodiscard]] float getCoefficient (int k) const noexcept { return coef[(size_t) k]; }
    [[nodiscard]] float getTarget (int k) const noexcept { return target[(size_t) k]; }
    [[nodiscard]] float getPhase (int k) const noexcept { return phase[(size_t) k]; }
    [[nodiscard]] float getBaseDelaySamples (int k) const noexcept { return basePrime[(size_t) k]; }
    [[nodiscard]] float getStereoOffsetSamples (int k) const noexcept { return stereoPrime[(size_t) k]; }
    /** The delay of stage k on a channel at the last sample, in samples. */
    [[nodiscard]] float getPosition (int channel, int k) const noexcept
    {
        const auto c = (size_t) channel, s = (size_t) k;
        return baseDelay[c][s] + swing[c][s] * lfo[(s + 12 * c) % numStages];
    }
    [[nodiscard]] int getLineMask (int k) const noexcept { return lineMask[(size_t) k]; }
    /** Samples a channel's line of stage k holds. */
    [[nodiscard]] int getLineLength (int, int k) const noexcept { return lineMask[(size_t) k] + 1; }
    /** The first sample of a channel's line of stage k: the two channels of a stage
        share one line, interleaved, so a channel's samples are every other float. */
    [[nodiscard]] const float* getLineData (int channel, int k) const noexcept { return lineData[(size_t) k] + channel; }
    /** What a channel's line of stage k holds at an index, as the stage reads it. */
    [[nodiscard]] float readLine (int channel, int k, int index) const noexcept
    {
        const auto s = (size_t) k;

        if (LazyClear::isStale (index & lineMask[s], clearStart[s], clearWritten[s], clearLimit[s], lineMask[s]))
            return 0.0f;

        return lineData[s][2 * index + channel];
    }
    [[nodiscard]] float getSmoothedDistance() const noexcept { return distanceSmoother.getValue(); }
    [[nodiscard]] float getSmoothedSpread() const noexcept { return spreadSmoother.getValue(); }
    [[nodiscard]] float getSmoothedStereo() const noexcept { return stereoSmoother.getValue(); }
    [[nodiscard]] float getInertiaCoefficient() const noexcept { return inertiaCoefficient; }

    /** Bytes held by the 48 lines and their copies of the wrap. */
    [[nodiscard]] size_t getLineMemoryBytes() const noexcept;

private:
    template <typename T>
    using StageArray = std::array<T, numStages>;

    // Samples advanced ahead of their chains: up to four.
    static constexpr size_t numSlots = 4;

    /** What the chain reads at this sample, computed by advance() before the
        chain runs. Everything of a stage that does not wait for the stage's
        input is done there, for all stages at once: the interpolated reads v
        and their products with the stage's coefficients. What is left in the
        chain per stage is one multiply and one add for its output and one of
        each for what it writes.

        A stage's coefficient octs hold its coefficient eight times, for chains
        of one, two or four samples alike; its product quads hold the (left,
        right) pair of the sample advanced in slot 0 and then that of slot 1,
        so that a paired chain runs two samples in one vector, and its product
        octs the pairs of slots 0 to 3. Pairs are (left, right), so two
        neighbouring stages' pairs fill one vector.
    */
    struct ChainInputs
    {
        alignas (16) std::array<std::array<StageArray<int32_t>, 2>, numSlots> readIndex {}; // per slot and channel
        alignas (16) std::array<StageArray<int32_t>, numSlots> writeIndex {};   // per slot
        alignas (16) std::array<std::array<float, 2 * numStages>, numSlots> allpassPair {}; // per slot: interpolation coefficients
        alignas (16) std::array<float, 4 * numStages> negSineProduct {}; // -s v: slot 0's pair, then slot 1's
        alignas (16) std::array<float, 4 * numStages> coefProduct {};   // c v: slot 0's pair, then slot 1's
        alignas (16) std::array<float, 2 * numStages> coefPair {};      // c, c
        alignas (16) std::array<float, 2 * numStages> negSinePair {};   // -s, -s
        alignas (32) std::array<float, 8 * numStages> coefOct {};       // c, eight times
        alignas (32) std::array<float, 8 * numStages> sineOct {};       // s, eight times
        alignas (32) std::array<float, 8 * numStages> negSineProducts {}; // -s v of slots 0 to 3, pair after pair
        alignas (32) std::array<float, 8 * numStages> coefProducts {};  // c v of slots 0 to 3
        // Per slot, a bit for each running stage that writes index 0 or index
        // mask at this sample, and so a wrap pair too: the chain checks no stage
        // while none does.
        std::array<uint32_t, numSlots> edges {};
        uint32_t coefVersion = 0;
        int activeStages = 1;
    };

    void advanceBaseline (float inputGain, size_t slot) noexcept;
    void advanceWide (float inputGain, size_t slot) noexcept;
    void processBaseline (float& left, float& right) noexcept;
    void processWide (float& left, float& right) noexcept;
    __m128 processPairBaseline (__m128 in) noexcept;
    __m128 processPairWide (__m128 in) noexcept;
    template <bool paired>
    __m128 runChainOf (__m128 x) noexcept;

    /** Reads every running stage's line at its fractional position and forms the
        chain's products. */
    void interpolate (size_t slot) noexcept;
    void interpolatePair (size_t k, bool secondRuns, size_t slot) noexcept;
    void interpolateWide (size_t slot) noexcept;
    void interpolateFour (size_t k, int running, size_t slot) noexcept;
    void positionsWide (float inputGain, size_t slot) noexcept;
    void advanceQuadWide (const float* inputGains) noexcept;
    void interpolateFourOfQuad (size_t k, int running) noexcept;
    void processQuadWide (float* io) noexcept;
    template <bool atEdge>
    __m256 runQuadStages (__m256 x) noexcept;
    template <bool atEdge>
    __m256 runQuadStage (size_t k, __m256 x) noexcept;
    void runChain (float& left, float& right) noexcept;

    template <bool paired, bool atEdge>
    __m128 runStage (size_t k, __m128 x) noexcept;

    /** advance()'s steps that only do something while smoothing or slewing:
        modulation and size smoothing, coefficient slew, the chain's coefficient
        pairs, stage delays and swings. Returns the modulation rate. */
    float advanceSmoothing() noexcept;
    void clearStageLines (int k) noexcept;
    void zeroStaleReads (size_t slot) noexcept;
    void zeroPositions (size_t k, int first, int count) noexcept;
    void zeroPosition (size_t k, int index) noexcept;
    void writeAtEdge (size_t k, int position, __m128d pairs, bool high) noexcept;

    // Per stage, shared by both channels.
    alignas (16) StageArray<float> target {};
    alignas (16) StageArray<float> coef {};
    alignas (16) StageArray<float> sineCoef {};
    alignas (16) StageArray<float> phase {};
    alignas (16) StageArray<float> increment {};
    alignas (16) StageArray<float> lfo {};
    alignas (16) StageArray<float> basePrime {};
    alignas (16) StageArray<float> stereoPrime {};
    alignas (16) StageArray<int32_t> lineMask {};

    // Both lines of a stage are always written together, so they share one
    // write position.
    alignas (16) StageArray<int32_t> writePosition {};

    // 1 for the stages that run (their write positions move on), 0 for the
    // others; follows the active count, which only moves while coefficients slew.
    alignas (16) StageArray<int32_t> stageStep { 1 };

    // The interpolators' last outputs v, which are also their memories: a pair per stage.
    alignas (16) std::array<float, 2 * numStages> interpolated {};

    // Stage delays before modulation and the modulation swing, per channel:
    // they only change while the sizes or the depth move.
    alignas (16) std::array<StageArray<float>, 2> baseDelay {};
    alignas (16) std::array<StageArray<float>, 2> swing {};
    float baseDistance = -1.0f, baseSpread = -1.0f, baseStereo = -1.0f, baseDepth = -1.0f;

    ChainInputs chain;

    // Clears under way, per stage (see LazyClear): a stage's two lines share one,
    // as they share their write position. A limit of 0 means none.
    alignas (16) StageArray<int32_t> clearStart {};
    alignas (16) StageArray<int32_t> clearWritten {};
    alignas (16) StageArray<int32_t> clearLimit {};
    StageArray<int32_t> clearRate {};
    bool clearPending = false;

    // False from a preparation, which leaves every line zero, to the first sample.
    bool linesTouched = false;

    // A stage's left and right lines are interleaved (left, right, left, right,
    // ...): both are written at one position, so one 64-bit store writes the
    // pair, and one unaligned load per channel brings the two neighbouring
    // samples the interpolator reads.
    //
    // All lines share one block that starts on a page, each line right after
    // the one before; every line is a whole number of pages long (at the usual
    // rates), so all start at the same place within a page. As all the stages
    // write at one position, a sample's writes then fall on one place within a
    // page too: they compete among themselves for the first-level cache instead
    // of evicting, all over it, the lines' data the reads and the chain are
    // about to use. Lines left where the allocator put them ran up to a third
    // slower in a host, beside another plug-in.
    //
    // The read of the last position needs the first one after it. Instead of
    // a copy of index 0 after each line, which would push the next line off its
    // page, a read there is pointed at a wrap pair kept after the last line:
    // copies of index mask and index 0, written with them.
    AlignedFloats lineBlock;
    StageArray<float*> lineData {};
    float* wrapPairs = nullptr;
    // Per stage, the pair index (from the line's start) of its wrap pairs.
    alignas (16) StageArray<int32_t> wrapIndex {};

    juce::SmoothedValue<float> rateSmoother, depthSmoother;
    SizeSmoother distanceSmoother, spreadSmoother, stereoSmoother;
    float distanceValue = 0.0f, spreadValue = 0.0f, stereoValue = 0.0f;
    float inertiaCoefficient = 0.0f;

    // The slew is left alone while every coefficient sits on its target; the
    // version tells the chain inputs when their coefficient pairs are stale.
    bool slewing = true;

    // Set by beginBlock() when advanceSmoothing() would change nothing for the
    // whole block; every change of the block inputs clears it.
    bool settled = false;
    uint32_t coefVersion = 1;
    int activeStages = 1;
    float depthRate = -1.0f, depthRoot = 0.0f;

    bool wide = wideVectorsAvailable();

    // See canPair(); shortestReach is the least stage delay any modulation can reach, in samples.
    bool pairable = false, quadable = false;
    float shortestReach = 0.0f;

    float sampleRate = 1000.0f;
    float twoMsSamples = 0.0f;
    float fortyMsSamples = 1000.0f;

    // The start phases' own generator; last, as only preparations use it.
    juce::Random random;
};

#pragma once

#include "processor/engine/AlignedFloats.h"
#include "DiffuserLayout.h"

//==============================================================================
/**
    The diffuser's 48 delay lines: where they live, the wrap pairs a read at the
    last index is pointed at, and their resets spread over the blocks after them.

    A stage's left and right lines are interleaved (left, right, left, right,
    ...): both are written at one position, so one 64-bit store writes the
    pair, and one unaligned load per channel brings the two neighbouring
    samples the interpolator reads.

    All lines share one block that starts on a page, each line right after the
    one before; every line is a whole number of pages long (at the usual
    rates), so all start at the same place within a page. As all the stages
    write at one position, a sample's writes then fall on one place within a
    page too: they compete among themselves for the first-level cache instead
    of evicting, all over it, the lines' data the reads and the chain are about
    to use. Lines left where the allocator put them ran up to a third slower in
    a host, beside another plug-in.

    The read of the last position needs the first one after it. Instead of a
    copy of index 0 after each line, which would push the next line off its
    page, a read there is pointed at a wrap pair kept after the last line:
    copies of index mask and index 0, written with them.

    The per-sample kernels read and write the public arrays directly.
*/
class DiffuserLineBank
{
public:
    static constexpr int numStages = DiffuserLayout::numStages;
    template <typename T>
    using StageArray = DiffuserLayout::StageArray<T>;

    /** Sizes each stage's lines to hold longestSamples[k] (a power of two at
        least), lays them out, zeroes everything and rewinds the write
        positions. Allocates only when the block needed is larger than the one
        held, or at most half its size. Returns false when the memory cannot be had:
        the lines then point nowhere, and must not run until a preparation
        succeeds. */
    bool prepare (const StageArray<double>& longestSamples, double sampleRate);

    /** Stage k's lines read as zero from now on; the write position stays. The
        zeroing itself is spread over this and the following blocks
        (continueReset(), see LazyClear). */
    void beginReset (int k) noexcept;

    /** Zeroes this block's share of what the resets under way have left. */
    void continueReset (int numSamples) noexcept;

    [[nodiscard]] bool isResetting() const noexcept { return resetPending; }

    /** Zeroes the positions of stages o to o + count - 1 that the reads at
        readIndex (per channel) are about to see, if they still hold sound from
        before a reset. Called by the kernels only when a quick check found one. */
    void zeroStaleReads (std::size_t o, std::size_t count, const std::array<StageArray<int32_t>, 2>& readIndex) noexcept;

    //==============================================================================
    alignas (32) StageArray<int32_t> lineMask {};

    // Both lines of a stage are always written together, so they share one
    // write position.
    alignas (32) StageArray<int32_t> writePosition {};

    // Per stage, the pair index (from the line's start) of its wrap pairs.
    alignas (32) StageArray<int32_t> wrapIndex {};

    // Resets under way, per stage (see LazyClear): a stage's two lines share one,
    // as they share their write position. A limit of 0 means none.
    alignas (32) StageArray<int32_t> clearStart {};
    alignas (32) StageArray<int32_t> clearWritten {};
    alignas (32) StageArray<int32_t> clearLimit {};

    StageArray<float*> lineData {};
    float* wrapPairs = nullptr;
    bool resetPending = false;

    // False from a preparation, which leaves every line zero, to the first sample.
    bool touched = false;

private:
    // The tests' view of the insides (defined with the tests).
    friend struct DiffuserProbe;

    void zeroPositions (std::size_t k, int first, int count) noexcept;

    StageArray<int32_t> clearRate {};
    AlignedFloats block;
};

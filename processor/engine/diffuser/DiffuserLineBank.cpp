#include "DiffuserLineBank.h"

#include "processor/engine/LazyClear.h"

#include <cmath>

namespace
{
/** Smallest 2^m - 1 that is not below v (v >= 0). */
int64_t maskNotBelow (int64_t v)
{
    auto m = v;
    m |= m >> 1;
    m |= m >> 2;
    m |= m >> 4;
    m |= m >> 8;
    m |= m >> 16;
    m |= m >> 32;
    return m;
}
} // namespace

bool DiffuserLineBank::prepare (const StageArray<double>& longestSamples, double sampleRate)
{
    for (size_t k = 0; k < numStages; ++k)
    {
        lineMask[k] = static_cast<int> (maskNotBelow (static_cast<int64_t> (std::ceil (longestSamples[k]))));
        writePosition[k] = 0;
    }

    // Both channels' lines of each stage interleaved, one stage after the
    // other, then the wrap pairs: four floats per stage.
    std::array<int, numStages + 1> start {};

    for (size_t k = 0; k < numStages; ++k)
        start[k + 1] = start[k] + 2 * (lineMask[k] + 1);

    const auto needed = start[numStages] + 4 * numStages;
    const auto capacity = block.getCapacity();

    // Every line is zero after this (or there are none): nothing is left to reset.
    resetPending = false;
    touched = false;
    clearLimit.fill (0);

    if (! (capacity >= needed && capacity < 2 * needed) && ! block.allocate (needed, AlignedFloats::pageBytes))
    {
        lineData.fill (nullptr);
        wrapPairs = nullptr;
        return false;
    }

    for (size_t k = 0; k < numStages; ++k)
    {
        lineData[k] = block.get() + start[k];
        wrapIndex[k] = (start[numStages] + 4 * static_cast<int> (k) - start[k]) / 2;
    }

    wrapPairs = block.get() + start[numStages];

    // Everything a line or a wrap pair can hold, so that reused storage keeps nothing stale.
    block.clear (needed);

    const auto span = static_cast<int32_t> (std::round (LazyClear::spanSeconds * sampleRate));

    for (size_t k = 0; k < numStages; ++k)
        clearRate[k] = LazyClear::ratePerSample (lineMask[k] + 1, span);

    return true;
}

void DiffuserLineBank::beginReset (int k) noexcept
{
    // Nothing has been written since the preparation zeroed every line.
    if (! touched)
        return;

    const auto s = (size_t) k;
    clearStart[s] = writePosition[s];
    clearWritten[s] = 0;
    clearLimit[s] = lineMask[s] + 1;
    resetPending = true;
}

void DiffuserLineBank::continueReset (int numSamples) noexcept
{
    if (! resetPending)
        return;

    bool any = false;

    for (size_t k = 0; k < numStages; ++k)
    {
        if (clearLimit[k] == 0)
            continue;

        clearLimit[k] = LazyClear::zeroFromTheFarEnd (clearStart[k], clearWritten[k], clearLimit[k], lineMask[k],
                                                      static_cast<int64_t> (clearRate[k]) * numSamples,
                                                      [this, k] (int first, int count) { zeroPositions (k, first, count); });
        any = any || clearLimit[k] > 0;
    }

    resetPending = any;
}

void DiffuserLineBank::zeroPositions (size_t k, int first, int count) noexcept
{
    float* const line = lineData[k];

    for (int i = 2 * first; i < 2 * (first + count); ++i)
        line[i] = 0.0f;

    // The wrap pairs copy index mask and index 0.
    float* const wrap = wrapPairs + 4 * k;

    if (first + count - 1 == lineMask[k])
        wrap[0] = wrap[1] = 0.0f;

    if (first == 0)
        wrap[2] = wrap[3] = 0.0f;
}

void DiffuserLineBank::zeroStaleReads (size_t o, size_t count, const std::array<StageArray<int32_t>, 2>& readIndex) noexcept
{
    // Each stage reads the pair at j and j + 1 of both channels; at index mask
    // the read index points at the stage's wrap pairs instead, which copy index
    // mask and index 0.
    for (size_t k = o; k < o + count; ++k)
    {
        for (size_t c = 0; c < 2; ++c)
        {
            const auto readAt = readIndex[c][k];
            const auto j = readAt == wrapIndex[k] ? lineMask[k] : readAt;

            for (const auto index : { j, j + 1 })
                if (LazyClear::isStale (index & lineMask[k], clearStart[k], clearWritten[k], clearLimit[k], lineMask[k]))
                    zeroPositions (k, index & lineMask[k], 1);
        }
    }
}

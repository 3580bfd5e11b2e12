#pragma once

#include "AlignedFloats.h"

#include <cstdint>

//==============================================================================
/**
    A power-of-two ring of floats read with a mask, as used by the predelay and
    the loop delay.
*/
class RingBuffer
{
public:
    /** Makes the ring at least minimumLength samples long (rounded up to a power
        of two), clears it and rewinds the write position. Storage already large
        enough but less than twice the new length is kept, so a repeated
        preparation allocates nothing. Message thread only.
    */
    void resize (int minimumLength);

    /** Zeroes the contents; the write position stays. */
    void clearContents() noexcept { storage.clear (length); }

    /** Rewinds the write position; the contents stay. */
    void rewind() noexcept { writePosition = 0; }

    /** Zeroes the contents and rewinds the write position. */
    void reset() noexcept
    {
        clearContents();
        writePosition = 0;
    }

    /** Zeroes count samples from position first on (no wrap). */
    void zeroRange (int first, int count) noexcept
    {
        auto* data = storage.get();

        for (int i = first; i < first + count; ++i)
            data[i] = 0.0f;
    }

    /** Zeroes the sample at one position. */
    void zeroAt (int position) noexcept { storage.get()[position] = 0.0f; }

    /** Writes one sample at the write position and advances it.
        Returns the position written to.
    */
    int write (float sample) noexcept
    {
        const auto p = writePosition;
        storage.get()[p] = sample;
        writePosition = (p + 1) & mask;
        return p;
    }

    /** Writes one sample at position p, which another ring of the same length
        has just written to, and moves the write position on as write() does:
        two rings written in step share the position arithmetic. */
    void writeAt (int p, float sample) noexcept
    {
        storage.get()[p] = sample;
        writePosition = (p + 1) & mask;
    }

    /** The sample at a position already masked (unsigned: it indexes without a sign extension). */
    [[nodiscard]] float at (uint32_t position) const noexcept { return storage.get()[position]; }

    /** The sample written delaySamples writes before the one at position p. */
    [[nodiscard]] float readBehind (int p, int delaySamples) const noexcept
    {
        return storage.get()[(p - delaySamples) & mask];
    }

    [[nodiscard]] int getLength() const noexcept { return length; }
    [[nodiscard]] int getMask() const noexcept { return mask; }
    [[nodiscard]] int getWritePosition() const noexcept { return writePosition; }
    [[nodiscard]] int getCapacity() const noexcept { return storage.getCapacity(); }
    [[nodiscard]] const float* data() const noexcept { return storage.get(); }

    /** Smallest power of two not below n (1 for n <= 1). */
    [[nodiscard]] static int nextPowerOfTwo (int n) noexcept;

private:
    AlignedFloats storage;
    int length = 0;
    int mask = 0;
    int writePosition = 0;
};

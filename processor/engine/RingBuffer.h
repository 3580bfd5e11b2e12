#pragma once

#include <cstdint>

//==============================================================================
/**
    A power-of-two ring of floats read with a mask, as used by the predelay and
    the loop delay. Its samples lie in memory its owner provides (attach()):
    a delay keeps both of its rings in one block.
*/
class RingBuffer
{
public:
    /** Runs the ring on capacity floats at block, which its owner keeps, with
        length (a power of two, at most capacity) of them in use; rewinds the
        write position. The contents are whatever the block holds. Message thread only.
    */
    void attach (float* block, int capacityToUse, int lengthToUse) noexcept
    {
        storage = block;
        capacity = capacityToUse;
        length = lengthToUse;
        mask = lengthToUse - 1;
        writePosition = 0;
    }

    /** Zeroes the contents and rewinds the write position. */
    void reset() noexcept
    {
        zeroRange (0, length);
        writePosition = 0;
    }

    /** Rewinds the write position; the contents stay. */
    void rewind() noexcept { writePosition = 0; }

    /** Zeroes count samples from position first on (no wrap). */
    void zeroRange (int first, int count) noexcept
    {
        auto* data = storage;

        for (int i = first; i < first + count; ++i)
            data[i] = 0.0f;
    }

    /** Zeroes the sample at one position. */
    void zeroAt (int position) noexcept { storage[position] = 0.0f; }

    /** Writes one sample at the write position and advances it.
        Returns the position written to.
    */
    int write (float sample) noexcept
    {
        const auto p = writePosition;
        storage[p] = sample;
        writePosition = (p + 1) & mask;
        return p;
    }

    /** Writes one sample at position p, which another ring of the same length
        has just written to, and moves the write position on as write() does:
        two rings written in step share the position arithmetic. */
    void writeAt (int p, float sample) noexcept
    {
        storage[p] = sample;
        writePosition = (p + 1) & mask;
    }

    /** The sample at a position already masked (unsigned: it indexes without a sign extension). */
    [[nodiscard]] float at (uint32_t position) const noexcept { return storage[position]; }

    [[nodiscard]] int getLength() const noexcept { return length; }
    [[nodiscard]] int getMask() const noexcept { return mask; }
    [[nodiscard]] int getWritePosition() const noexcept { return writePosition; }

private:
    // The tests' view of the insides (defined with the tests).
    friend struct EngineProbe;

    float* storage = nullptr;
    // Floats of the block the ring may use (its length is the part in use).
    int capacity = 0;
    int length = 0;
    int mask = 0;
    int writePosition = 0;
};

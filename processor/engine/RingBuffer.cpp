/*
 * Rounds a requested ring length up to a power of two, so a mask can index it.
 */
#include "RingBuffer.h"

int RingBuffer::nextPowerOfTwo (int n) noexcept
{
    int p = 1;

    // The cap keeps p from overflowing: 1000 gives 1024, n at or below 1 gives 1, beyond 2^30
    // gives 2^30.
    while (p < n && p < (1 << 30))
        p <<= 1;

    return p;
}

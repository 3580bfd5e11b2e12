#include "RingBuffer.h"

int RingBuffer::nextPowerOfTwo (int n) noexcept
{
    int p = 1;

    while (p < n && p < (1 << 30))
        p <<= 1;

    return p;
}

void RingBuffer::resize (int minimumLength)
{
    const auto newLength = nextPowerOfTwo (minimumLength);
    mask = newLength - 1;

    if (newLength != length)
    {
        const auto capacity = storage.getCapacity();
        const auto reusable = capacity >= newLength && capacity < 2 * newLength;

        if (! reusable)
            storage.allocate (newLength);

        // The length always follows the mask, so that everything the mask can
        // reach is cleared below, also when the storage was reused.
        length = newLength;
    }

    clearContents();
    writePosition = 0;
}

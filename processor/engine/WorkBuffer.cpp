#include "processor/engine/WorkBuffer.h"

#include <algorithm>

bool WorkBuffer::prepare (int maximumBlockSize)
{
    // The stride is the block rounded up to four floats, so that each channel
    // starts 16-byte aligned. Kept storage (less than twice what is needed) takes
    // the new stride too: its capacity is rounded up to sixteen floats, so a
    // slightly larger block fits in it, and with the old stride channel 0 would
    // run into channel 1.
    const auto size = std::max (maximumBlockSize, 0);
    const auto newStride = (size + 3) & ~3;
    const auto needed = numChannelsWhenPrepared * newStride;
    const auto capacity = storage.getCapacity();
    const auto keep = needed <= capacity && needed > capacity / 2;

    if (! keep && ! storage.allocate (needed))
    {
        numChannels = 0;
        length = 0;
        stride = 0;
        return false;
    }

    numChannels = numChannelsWhenPrepared;
    length = size;
    stride = newStride;
    return true;
}

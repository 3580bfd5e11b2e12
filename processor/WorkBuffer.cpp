#include "processor/WorkBuffer.h"

#include <algorithm>

bool WorkBuffer::prepare (int maximumBlockSize)
{
    // The channels always move to the new stride, also in storage that is kept:
    // its capacity is rounded up, so a slightly larger block fits in it, but only
    // with channel 1 a whole new block behind channel 0.
    const auto size = std::max (maximumBlockSize, 0);
    const auto newStride = (size + 3) & ~3;
    const auto needed = numChannelsWhenPrepared * newStride;
    const auto capacity = storage.getCapacity();
    const auto keep = needed <= capacity && needed > capacity / 2;

    if (! keep)
        storage.allocate (needed);

    numChannels = numChannelsWhenPrepared;
    length = size;
    stride = newStride;
    return ! keep;
}

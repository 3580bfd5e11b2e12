#include "processor/WorkBuffer.h"

bool WorkBuffer::prepare (int maximumBlockSize)
{
    if (numChannels == numChannelsWhenPrepared && length == maximumBlockSize)
        return false;

    const auto needed = numChannelsWhenPrepared * maximumBlockSize;
    const auto capacity = storage.getCapacity();

    // Reused storage keeps the old length field; the stride already holds the new size.
    if (needed <= capacity && needed > capacity / 2)
        return false;

    stride = (maximumBlockSize + 3) & ~3;
    storage.allocate (numChannelsWhenPrepared * stride);
    numChannels = numChannelsWhenPrepared;
    length = maximumBlockSize;
    return true;
}

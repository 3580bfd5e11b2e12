#pragma once

#include "processor/engine/AlignedFloats.h"

/** The processor's two-channel scratch buffer for one block. Channel c starts at
    c * stride, with the stride a multiple of four floats. */
class WorkBuffer
{
public:
    static constexpr int numChannelsWhenPrepared = 2;

    /** Sizes the buffer for blocks of up to maximumBlockSize samples. Storage that
        already fits, and is less than twice what is needed, is kept, so a repeated
        preparation with the same size never allocates. Returns false, with no
        channels, when the memory cannot be had. */
    bool prepare (int maximumBlockSize);

    float* getChannel (int channel) noexcept { return storage.get() + channel * stride; }

    int getNumChannels() const noexcept { return numChannels; }

private:
    // The tests' view of the insides (defined with the tests).
    friend struct EngineProbe;

    AlignedFloats storage;
    int numChannels = 0;
    int length = 0;
    int stride = 0;
};

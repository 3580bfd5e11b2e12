#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

/** Owns a block of floats aligned to a cache line (64 bytes), its capacity a
    multiple of sixteen, so that per-sample code may always work four floats at
    a time, and four samples' (left, right) pairs written at a multiple of four
    positions never straddle two cache lines. */
class AlignedFloats
{
public:
    AlignedFloats() noexcept = default;
    ~AlignedFloats() { std::free (data); }

    AlignedFloats (const AlignedFloats&) = delete;
    AlignedFloats& operator= (const AlignedFloats&) = delete;

    /** Frees the old block and allocates room for at least n floats, zeroed.
        n = 0 leaves no storage. Running out of memory here ends the program: a
        reverb that cannot hold its lines has no sensible way to go on. */
    void allocate (int n)
    {
        std::free (data);
        data = nullptr;
        capacity = 0;

        if (n <= 0)
            return;

        const auto rounded = (static_cast<std::size_t> (n) + 15u) & ~static_cast<std::size_t> (15u);
        data = static_cast<float*> (std::aligned_alloc (64, rounded * sizeof (float)));

        if (data == nullptr)
            std::abort();

        capacity = static_cast<int> (rounded);
        clear (capacity);
    }

    void clear (int numFloats) noexcept
    {
        for (int i = 0; i < numFloats && i < capacity; ++i)
            data[i] = 0.0f;
    }

    float* get() noexcept { return data; }
    const float* get() const noexcept { return data; }
    int getCapacity() const noexcept { return capacity; }

private:
    float* data = nullptr;
    int capacity = 0;
};

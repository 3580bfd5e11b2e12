#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

/** Owns a block of floats aligned to 16 bytes, its capacity a multiple of four,
    so that per-sample code may always work four floats at a time. */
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

        const auto rounded = (static_cast<std::size_t> (n) + 3u) & ~static_cast<std::size_t> (3u);
        data = static_cast<float*> (std::aligned_alloc (16, rounded * sizeof (float)));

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

#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

/** Owns a block of floats aligned to a cache line (64 bytes) or more, its
    capacity a multiple of sixteen, so that per-sample code may always work four
    floats at a time, and four samples' (left, right) pairs written at a
    multiple of four positions never straddle two cache lines. */
class AlignedFloats
{
public:
    AlignedFloats() noexcept = default;
    ~AlignedFloats() { std::free (data); }

    AlignedFloats (const AlignedFloats&) = delete;
    AlignedFloats& operator= (const AlignedFloats&) = delete;

    static constexpr std::size_t cacheLineBytes = 64;
    static constexpr std::size_t pageBytes = 4096;

    /** Frees the old block and allocates room for at least n floats, zeroed,
        starting at a multiple of alignmentBytes (a power of two, 64 or more).
        n = 0 leaves no storage. Returns false, with no storage left, when the
        memory cannot be had: the owner decides how to go on without it (a
        plug-in that ended the program here would take the host with it). */
    [[nodiscard]] bool allocate (int n, std::size_t alignmentBytes = cacheLineBytes)
    {
        std::free (data);
        data = nullptr;
        capacity = 0;

        if (n <= 0)
            return true;

        // The size must be a multiple of the alignment.
        const auto step = alignmentBytes / sizeof (float);
        const auto rounded = (static_cast<std::size_t> (n) + step - 1u) & ~(step - 1u);
        data = static_cast<float*> (std::aligned_alloc (alignmentBytes, rounded * sizeof (float)));

        if (data == nullptr)
            return false;

        capacity = static_cast<int> (rounded);
        clear (capacity);
        return true;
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

#pragma once

// A test binary that compiles CountingAllocators.cpp replaces the global allocation functions (operator new and
// delete, and the C allocators malloc, calloc, realloc, free, aligned_alloc, posix_memalign and memalign, which
// JUCE's HeapBlock and our aligned storage use) with ones that tell an observer about every call and then hand it
// to the C library (or to the sanitizer's allocator in a sanitizer build). Exported from the executable, they also
// stand in for the allocation functions of a plug-in bundle the test loads.

// Code that runs inside the allocators, an observer among it, runs before the address sanitizer has set itself up
// (its own start-up allocates): in a sanitizer build it must not be instrumented, or its first access of a global
// reads shadow memory that does not exist yet.
#if defined(__SANITIZE_ADDRESS__)
 #define SYLVANE_BEFORE_SANITIZER __attribute__ ((no_sanitize ("address")))
#else
 #define SYLVANE_BEFORE_SANITIZER
#endif

namespace sylvane::test
{

enum class AllocationCall
{
    operatorNew,
    operatorDelete,
    malloc,
    calloc,
    realloc,
    free,
    alignedAlloc,
    posixMemalign,
    memalign
};

/** Told of every call on the calling thread, with the address the call returns to in its caller. It runs inside
    the allocator: it must neither allocate nor lock, and in a sanitizer build it may run before the sanitizer has
    set itself up. */
using AllocationObserver = void (*) (AllocationCall call, const void* caller) noexcept;

/** Sets the one observer (null for none). */
void observeAllocations (AllocationObserver observer) noexcept;

/** Makes the count-th aligned allocation from now on (aligned_alloc, posix_memalign or memalign, on any thread)
    fail as one that finds no memory does: 1 the next one, 0 none. */
void failAlignedAllocation (int count) noexcept;

} // namespace sylvane::test

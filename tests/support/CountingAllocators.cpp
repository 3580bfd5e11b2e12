/*
 * Replaces the process's C allocation functions and global operator new and delete with exported
 * versions. Each one reports the call kind and its caller's return address to a single observer,
 * then forwards to the next definition found through dlsym(RTLD_NEXT). That lookup can allocate
 * too, so requests made while it runs come from a fixed static arena that is never freed or
 * reused; free and delete skip arena pointers. failAlignedAllocation(n) makes the n-th aligned
 * request after it fail once.
 */
#include "support/CountingAllocators.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <malloc.h>
#include <new>

// Exported even where the build hides symbols by default: a bundle loaded later binds to these.
#define SYLVANE_EXPORTED __attribute__ ((visibility ("default")))

namespace
{
using sylvane::test::AllocationCall;

// Only one observer at a time: observeAllocations replaces whatever was set before.
sylvane::test::AllocationObserver observer = nullptr;

SYLVANE_BEFORE_SANITIZER inline void note (AllocationCall call, const void* caller) noexcept
{
    // The observer is read into a local once, so the call uses the same pointer the null test saw.
    if (auto* o = observer)
        o (call, caller);
}

// Counts down to the aligned allocation that is to fail (0: none is).
std::atomic<int> alignedAllocationsUntilFailure { 0 };

SYLVANE_BEFORE_SANITIZER bool failsForWantOfMemory() noexcept
{
    // Each aligned request counts down while the counter is above zero, and the request that finds
    // 1 fails. With n = 3 the third request fails, the counter reaches 0, and later requests pass.
    // Zero disarms it.
    auto left = alignedAllocationsUntilFailure.load();

    while (left > 0 && ! alignedAllocationsUntilFailure.compare_exchange_weak (left, left - 1))
    {
    }

    return left == 1;
}

// Evaluated inside the replacement function, so it gives an address in the code that called malloc
// or new. Observers such as dladdr use it to tell which shared object made the call.
#define SYLVANE_NOTE(call) note (call, __builtin_return_address (0))

//==============================================================================
// The allocators these definitions stand in front of: the next definitions in
// the lookup order (the C library's, or the sanitizer's in a sanitizer build).
// Looking them up may itself allocate: such requests are served from a small
// static arena.
struct RealAllocators
{
    void* (*malloc) (std::size_t) = nullptr;
    void* (*calloc) (std::size_t, std::size_t) = nullptr;
    void* (*realloc) (void*, std::size_t) = nullptr;
    void (*free) (void*) = nullptr;
    void* (*alignedAlloc) (std::size_t, std::size_t) = nullptr;
    int (*posixMemalign) (void**, std::size_t, std::size_t) = nullptr;
    void* (*memalign) (std::size_t, std::size_t) = nullptr;
};

RealAllocators real;
bool resolving = false;
alignas (64) unsigned char arena[16384];
std::size_t arenaUsed = 0;

SYLVANE_BEFORE_SANITIZER bool inArena (const void* p) noexcept
{
    const auto* b = static_cast<const unsigned char*> (p);
    return b >= arena && b < arena + sizeof (arena);
}

SYLVANE_BEFORE_SANITIZER void* arenaAllocate (std::size_t size) noexcept
{
    // Rounds up to 64 bytes, so 1 becomes 64 and 65 becomes 128. Every block then keeps the
    // arena's 64-byte alignment. A request that does not fit aborts.
    const auto rounded = (size + 63u) & ~static_cast<std::size_t> (63u);

    if (arenaUsed + rounded > sizeof (arena))
        std::abort();

    auto* p = arena + arenaUsed;
    arenaUsed += rounded;
    return p;
}

template <typename Function>
SYLVANE_BEFORE_SANITIZER Function lookUp (const char* name) noexcept
{
    return reinterpret_cast<Function> (::dlsym (RTLD_NEXT, name));
}

/** False while the lookup itself runs: the caller then takes arena memory. */
SYLVANE_BEFORE_SANITIZER bool ready() noexcept
{
    // real.free is stored last, so a non-null value means all seven pointers are set.
    if (real.free != nullptr)
        return true;

    // A re-entrant call made from inside dlsym sees resolving and returns false, so that request
    // goes to the arena instead of recursing.
    if (resolving)
        return false;

    resolving = true;
    real.malloc = lookUp<decltype (real.malloc)> ("malloc");
    real.calloc = lookUp<decltype (real.calloc)> ("calloc");
    real.realloc = lookUp<decltype (real.realloc)> ("realloc");
    real.alignedAlloc = lookUp<decltype (real.alignedAlloc)> ("aligned_alloc");
    real.posixMemalign = lookUp<decltype (real.posixMemalign)> ("posix_memalign");
    real.memalign = lookUp<decltype (real.memalign)> ("memalign");
    real.free = lookUp<decltype (real.free)> ("free");
    resolving = false;
    return true;
}

void* allocateOrThrow (std::size_t size)
{
    // A zero size asks for 1 byte so new still gets a usable pointer. There is no arena fallback
    // here: a null from malloc, or a call during lookup, throws bad_alloc.
    if (ready())
        if (auto* p = real.malloc (size == 0 ? 1 : size))
            return p;

    throw std::bad_alloc();
}

/** operator delete: deletes of null are no calls worth telling of, as with free. */
void releaseNoting (void* p, const void* caller) noexcept
{
    // Null deletes are not reported, matching free.
    if (p != nullptr)
        note (AllocationCall::operatorDelete, caller);

    if (p != nullptr && ! inArena (p) && ready())
        real.free (p);
}
} // namespace

void sylvane::test::observeAllocations (AllocationObserver newObserver) noexcept { observer = newObserver; }

void sylvane::test::failAlignedAllocation (int count) noexcept { alignedAllocationsUntilFailure = count; }

extern "C"
{
SYLVANE_EXPORTED SYLVANE_BEFORE_SANITIZER void* malloc (std::size_t size)
{
    SYLVANE_NOTE (AllocationCall::malloc);
    return ready() ? real.malloc (size) : arenaAllocate (size);
}

SYLVANE_EXPORTED SYLVANE_BEFORE_SANITIZER void* calloc (std::size_t n, std::size_t size)
{
    SYLVANE_NOTE (AllocationCall::calloc);

    if (ready())
        return real.calloc (n, size);

    // The arena starts out zeroed and is never reused.
    return arenaAllocate (n * size);
}

SYLVANE_EXPORTED SYLVANE_BEFORE_SANITIZER void* realloc (void* p, std::size_t size)
{
    SYLVANE_NOTE (AllocationCall::realloc);

    if (p != nullptr && inArena (p))
    {
        // Lookup-time memory never moves back into the real heap's books.
        auto* q = ready() ? real.malloc (size) : arenaAllocate (size);
        if (q != nullptr)
            std::memcpy (q, p, std::min (size, static_cast<std::size_t> (arena + sizeof (arena) - static_cast<unsigned char*> (p))));
        return q;
    }

    return ready() ? real.realloc (p, size) : arenaAllocate (size);
}

SYLVANE_EXPORTED SYLVANE_BEFORE_SANITIZER void free (void* p)
{
    // Freeing null is not reported. Arena pointers are reported but never handed to the real free.
    if (p != nullptr)
        SYLVANE_NOTE (AllocationCall::free);

    if (p != nullptr && ! inArena (p) && ready())
        real.free (p);
}

SYLVANE_EXPORTED SYLVANE_BEFORE_SANITIZER void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    SYLVANE_NOTE (AllocationCall::alignedAlloc);

    // The call has already been reported, so the observer sees the attempt that fails too.
    if (failsForWantOfMemory())
        return nullptr;

    return ready() ? real.alignedAlloc (alignment, size) : arenaAllocate (size);
}

SYLVANE_EXPORTED SYLVANE_BEFORE_SANITIZER int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    SYLVANE_NOTE (AllocationCall::posixMemalign);

    // Leaves *result untouched on the planted failure.
    if (failsForWantOfMemory())
        return ENOMEM;

    if (ready())
        return real.posixMemalign (result, alignment, size);

    *result = arenaAllocate (size);
    return 0;
}

SYLVANE_EXPORTED SYLVANE_BEFORE_SANITIZER void* memalign (std::size_t alignment, std::size_t size)
{
    SYLVANE_NOTE (AllocationCall::memalign);

    if (failsForWantOfMemory())
        return nullptr;

    return ready() ? real.memalign (alignment, size) : arenaAllocate (size);
}
} // extern "C"

SYLVANE_EXPORTED void* operator new (std::size_t size)
{
    SYLVANE_NOTE (AllocationCall::operatorNew);
    return allocateOrThrow (size);
}

SYLVANE_EXPORTED void* operator new[] (std::size_t size)
{
    SYLVANE_NOTE (AllocationCall::operatorNew);
    return allocateOrThrow (size);
}

SYLVANE_EXPORTED void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    SYLVANE_NOTE (AllocationCall::operatorNew);
    // During lookup the nothrow forms return null rather than arena memory.
    return ready() ? real.malloc (size == 0 ? 1 : size) : nullptr;
}

SYLVANE_EXPORTED void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    SYLVANE_NOTE (AllocationCall::operatorNew);
    return ready() ? real.malloc (size == 0 ? 1 : size) : nullptr;
}

// The caller's address is taken here: inside releaseNoting it would point into operator delete
// itself.
SYLVANE_EXPORTED void operator delete (void* p) noexcept { releaseNoting (p, __builtin_return_address (0)); }
SYLVANE_EXPORTED void operator delete[] (void* p) noexcept { releaseNoting (p, __builtin_return_address (0)); }
SYLVANE_EXPORTED void operator delete (void* p, std::size_t) noexcept { releaseNoting (p, __builtin_return_address (0)); }
SYLVANE_EXPORTED void operator delete[] (void* p, std::size_t) noexcept { releaseNoting (p, __builtin_return_address (0)); }

// Proves that the audio callback neither allocates nor takes a mutex: this test
// binary replaces the global allocation functions (operator new and delete, and
// the C allocators malloc, calloc, realloc, free, aligned_alloc, posix_memalign
// and memalign, which JUCE's HeapBlock and our aligned storage use) and
// interposes the pthread mutex calls, counting those made by the watched thread
// while a scope is open.

#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <limits>
#include <malloc.h>
#include <new>
#include <vector>
#include <pthread.h>

// The C allocators here run before the address sanitizer has set itself up
// (its own start-up allocates): in a sanitizer build, they and the helpers
// they call must not be instrumented, or their first access of a global reads
// shadow memory that does not exist yet.
#if defined(__SANITIZE_ADDRESS__)
 #define SYLVANE_BEFORE_SANITIZER __attribute__ ((no_sanitize ("address")))
#else
 #define SYLVANE_BEFORE_SANITIZER
#endif

namespace
{
thread_local bool watching = false;

/** What the watched thread did, by kind. */
struct Counts
{
    std::atomic<int> operatorNew { 0 }, operatorDelete { 0 };
    std::atomic<int> malloc { 0 }, calloc { 0 }, realloc { 0 }, free { 0 };
    std::atomic<int> alignedAlloc { 0 }, posixMemalign { 0 }, memalign { 0 };
    std::atomic<int> mutexLocks { 0 };

    int allocations() const
    {
        return operatorNew + malloc + calloc + realloc + alignedAlloc + posixMemalign + memalign;
    }

    int deallocations() const { return operatorDelete + free; }

    void clear()
    {
        for (auto* c : { &operatorNew, &operatorDelete, &malloc, &calloc, &realloc, &free, &alignedAlloc,
                         &posixMemalign, &memalign, &mutexLocks })
            c->store (0);
    }
};

Counts counts;

SYLVANE_BEFORE_SANITIZER void note (std::atomic<int>& counter) noexcept
{
    if (watching)
        ++counter;
}

//==============================================================================
// The allocators this binary's own definitions stand in front of: the next
// definitions in the lookup order (the C library's, or the sanitizer's in a
// sanitizer build). Looking them up may itself allocate: such requests are
// served from a small static arena.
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
    if (real.free != nullptr)
        return true;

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

void* countedAllocate (std::size_t size)
{
    note (counts.operatorNew);

    if (ready())
        if (auto* p = real.malloc (size == 0 ? 1 : size))
            return p;

    throw std::bad_alloc();
}

void countedFree (void* p) noexcept
{
    if (p != nullptr)
        note (counts.operatorDelete);

    if (p != nullptr && ! inArena (p) && ready())
        real.free (p);
}

struct WatchScope
{
    WatchScope()
    {
        counts.clear();
        watching = true;
    }

    ~WatchScope() { watching = false; }
};

template <typename Function>
Function realFunction (const char* name)
{
    return reinterpret_cast<Function> (::dlsym (RTLD_NEXT, name));
}
} // namespace

extern "C"
{
SYLVANE_BEFORE_SANITIZER void* malloc (std::size_t size)
{
    note (counts.malloc);
    return ready() ? real.malloc (size) : arenaAllocate (size);
}

SYLVANE_BEFORE_SANITIZER void* calloc (std::size_t n, std::size_t size)
{
    note (counts.calloc);

    if (ready())
        return real.calloc (n, size);

    // The arena starts out zeroed and is never reused.
    return arenaAllocate (n * size);
}

SYLVANE_BEFORE_SANITIZER void* realloc (void* p, std::size_t size)
{
    note (counts.realloc);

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

SYLVANE_BEFORE_SANITIZER void free (void* p)
{
    if (p != nullptr)
        note (counts.free);

    if (p != nullptr && ! inArena (p) && ready())
        real.free (p);
}

SYLVANE_BEFORE_SANITIZER void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    note (counts.alignedAlloc);
    return ready() ? real.alignedAlloc (alignment, size) : arenaAllocate (size);
}

SYLVANE_BEFORE_SANITIZER int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    note (counts.posixMemalign);

    if (ready())
        return real.posixMemalign (result, alignment, size);

    *result = arenaAllocate (size);
    return 0;
}

SYLVANE_BEFORE_SANITIZER void* memalign (std::size_t alignment, std::size_t size)
{
    note (counts.memalign);
    return ready() ? real.memalign (alignment, size) : arenaAllocate (size);
}
} // extern "C"

void* operator new (std::size_t size) { return countedAllocate (size); }
void* operator new[] (std::size_t size) { return countedAllocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    note (counts.operatorNew);
    return ready() ? real.malloc (size == 0 ? 1 : size) : nullptr;
}
void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept { return operator new (size, tag); }
void operator delete (void* p) noexcept { countedFree (p); }
void operator delete[] (void* p) noexcept { countedFree (p); }
void operator delete (void* p, std::size_t) noexcept { countedFree (p); }
void operator delete[] (void* p, std::size_t) noexcept { countedFree (p); }

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    using Lock = int (*) (pthread_mutex_t*);
    static const auto real = realFunction<Lock> ("pthread_mutex_lock");

    note (counts.mutexLocks);
    return real (mutex);
}

extern "C" int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    using Lock = int (*) (pthread_mutex_t*);
    static const auto real = realFunction<Lock> ("pthread_mutex_trylock");

    note (counts.mutexLocks);
    return real (mutex);
}

using sylvane::test::ManualClock;
using sylvane::test::ProcessorHarness;
using sylvane::test::ScriptedPlayHead;

TEST (RealtimeSafety, TheWatchCountsWhatItShould)
{
    {
        WatchScope scope;
        auto* p = new int (3);
        delete p;
        juce::CriticalSection lock;
        const juce::ScopedLock sl (lock);
    }

    EXPECT_EQ (counts.allocations(), 1);
    EXPECT_EQ (counts.deallocations(), 1);
    EXPECT_GE (counts.mutexLocks.load(), 1);
}

namespace
{
// Called through volatile pointers, so that the compiler can neither drop an
// allocation whose memory goes unused nor fold a pair into nothing.
void* (*volatile callMalloc) (std::size_t) = &::malloc;
void* (*volatile callCalloc) (std::size_t, std::size_t) = &::calloc;
void* (*volatile callRealloc) (void*, std::size_t) = &::realloc;
void (*volatile callFree) (void*) = &::free;
void* (*volatile callAlignedAlloc) (std::size_t, std::size_t) = &::aligned_alloc;
int (*volatile callPosixMemalign) (void**, std::size_t, std::size_t) = &::posix_memalign;

juce::HeapBlock<float> plantedBlock;

/** One kind of allocation planted where the watch must see it, the counter
    that must see it, and what undoes it outside the watch. */
struct Planted
{
    const char* name;
    std::function<void* ()> allocate;
    std::atomic<int>& counter;
    std::function<void (void*)> release;
};

std::vector<Planted> plantedKinds()
{
    const auto freeIt = [] (void* p) { callFree (p); };

    return {
        { "operator new", [] { return static_cast<void*> (new int (1)); }, counts.operatorNew,
          [] (void* p) { delete static_cast<int*> (p); } },
        { "HeapBlock", [] { plantedBlock.allocate (256, true); return static_cast<void*> (plantedBlock.get()); }, counts.calloc,
          [] (void*) { plantedBlock.free(); } },
        { "malloc", [] { return callMalloc (64); }, counts.malloc, freeIt },
        { "calloc", [] { return callCalloc (4, 16); }, counts.calloc, freeIt },
        { "realloc", [] { return callRealloc (nullptr, 64); }, counts.realloc, freeIt },
        { "aligned_alloc", [] { return callAlignedAlloc (64, 64); }, counts.alignedAlloc, freeIt },
        { "posix_memalign", [] { void* p = nullptr; return callPosixMemalign (&p, 64, 64) == 0 ? p : nullptr; },
          counts.posixMemalign, freeIt },
    };
}

/** A play head whose answer costs an allocation: planted inside processBlock. */
class AllocatingPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (plant != nullptr)
            planted = plant();

        return PositionInfo();
    }

    std::function<void* ()> plant;
    mutable void* planted = nullptr;
};
} // namespace

TEST (RealtimeSafety, TheWatchCatchesEveryKindOfAllocationPlantedInProcessBlock)
{
    ProcessorHarness h;
    AllocatingPlayHead head;
    h.processor.setPlayHead (&head);
    h.runSilence();

    for (const auto& kind : plantedKinds())
    {
        head.plant = kind.allocate;
        {
            WatchScope scope;
            h.processor.processBlock (h.buffer, h.midi);
        }
        head.plant = nullptr;

        ASSERT_NE (head.planted, nullptr) << kind.name;
        EXPECT_EQ (kind.counter.load(), 1) << kind.name;
        EXPECT_GE (counts.allocations(), 1) << kind.name << ": the real-time check would fail";

        {
            WatchScope scope;
            kind.release (head.planted);
        }

        EXPECT_GE (counts.deallocations(), 1) << kind.name << ": its release is seen too";
        head.planted = nullptr;
    }

    h.processor.setPlayHead (nullptr);
}

TEST (RealtimeSafety, TheWatchCatchesFree)
{
    auto* p = callMalloc (32);
    {
        WatchScope scope;
        callFree (p);
    }
    EXPECT_EQ (counts.free.load(), 1);
    EXPECT_EQ (counts.deallocations(), 1);
}

TEST (RealtimeSafety, ProcessBlockAllocatesNothingAndTakesNoLock)
{
    ProcessorHarness h;
    ScriptedPlayHead head;
    head.position.setBpm (128.0);
    h.processor.setPlayHead (&head);

    const auto noise = [] (int c, int i) { return 0.5f * std::sin (0.013f * static_cast<float> (i * (c + 1))); };

    // Fill the buffers the host owns before watching: only the callback is watched.
    juce::AudioBuffer<float> buffer (2, h.blockSize);
    juce::AudioBuffer<float> longBuffer (2, 3 * h.blockSize);
    juce::MidiBuffer midi;

    WatchScope scope;

    for (int block = 0; block < 400; ++block)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < h.blockSize; ++i)
                buffer.setSample (c, i, noise (c, block * h.blockSize + i));

        // Every path of the frame: idle gaps, transport starts, reset
        // requests, tempo changes, no position, and blocks shorter and longer
        // than prepared.
        ManualClock::now += (block % 50 == 0) ? 500u : 10u;
        head.position.setIsPlaying (block % 7 != 0);
        head.position.setBpm (block % 3 == 0 ? juce::Optional<double>() : juce::Optional<double> (90.0 + block));
        head.hasPosition = block % 11 != 0;

        if (block % 13 == 0)
            h.processor.dspResetPending = true;

        if (block % 17 == 0)
            h.processor.inputLevelSource.resetRequested = true;

        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, block % 5 == 0 ? 1 : h.blockSize);
        h.processor.processBlock (block % 19 == 0 ? longBuffer : view, midi);
    }

    watching = false;
    EXPECT_EQ (counts.allocations(), 0);
    EXPECT_EQ (counts.deallocations(), 0);
    EXPECT_EQ (counts.mutexLocks.load(), 0);
}

TEST (RealtimeSafety, RepeatedPreparationWithTheSameSettingsAllocatesNothing)
{
    ProcessorHarness h;
    h.runSilence();

    WatchScope scope;
    h.processor.prepareToPlay (h.sampleRate, h.blockSize);
    h.processor.prepareToPlay (h.sampleRate, h.blockSize);
    watching = false;

    EXPECT_EQ (counts.allocations(), 0);
}

TEST (RealtimeSafety, HostParameterChangesOnTheAudioThreadAllocateNothingAndTakeNoLock)
{
    ProcessorHarness h;
    h.runSilence();
    auto& set = h.processor.parameterManager.getParameterSet<ParameterSet>();

    // The delays snap to the note grid while sync is on: that path runs on the audio thread too.
    std::atomic<float> tempo { 120.0f };
    DelaySync sync;
    sync.tempoSource = &tempo;
    sync.syncSwitch = &set.dlySync;
    set.predly.traits.sync.delaySync = &sync;
    set.dly.traits.sync.delaySync = &sync;

    const auto& parameters = h.processor.getParameters();

    {
        WatchScope scope;

        for (int round = 0; round < 50; ++round)
        {
            for (auto* parameter : parameters)
            {
                // As JUCE's VST3 wrapper applies a host's parameter queue inside the audio callback.
                parameter->setValue (static_cast<float> ((round * 7 + parameter->getParameterIndex()) % 11) / 10.0f);
                parameter->setValue (std::numeric_limits<float>::quiet_NaN());
            }

            h.processor.processBlock (h.buffer, h.midi);
        }
    }

    EXPECT_EQ (counts.allocations(), 0);
    EXPECT_EQ (counts.deallocations(), 0);
    EXPECT_EQ (counts.mutexLocks.load(), 0);

    set.predly.traits.sync.delaySync = nullptr;
    set.dly.traits.sync.delaySync = nullptr;
}

// Proves that the audio callback neither allocates nor takes a mutex: this test
// binary replaces the global allocation functions (support/CountingAllocators.h)
// and interposes the pthread mutex calls, counting those made by the watched
// thread while a scope is open.

#include "support/CountingAllocators.h"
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

namespace
{
using sylvane::test::AllocationCall;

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

    std::atomic<int>& operator[] (AllocationCall call)
    {
        switch (call)
        {
            case AllocationCall::operatorNew: return operatorNew;
            case AllocationCall::operatorDelete: return operatorDelete;
            case AllocationCall::malloc: return malloc;
            case AllocationCall::calloc: return calloc;
            case AllocationCall::realloc: return realloc;
            case AllocationCall::free: return free;
            case AllocationCall::alignedAlloc: return alignedAlloc;
            case AllocationCall::posixMemalign: return posixMemalign;
            case AllocationCall::memalign: break;
        }

        return memalign;
    }
};

Counts counts;

SYLVANE_BEFORE_SANITIZER void note (std::atomic<int>& counter) noexcept
{
    if (watching)
        ++counter;
}

SYLVANE_BEFORE_SANITIZER void noteAllocation (AllocationCall call, const void*) noexcept
{
    if (watching)
        ++counts[call];
}

[[maybe_unused]] const bool observing = (sylvane::test::observeAllocations (&noteAllocation), true);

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
        // Through a volatile pointer: the compiler may drop a new and delete pair whose memory goes unused.
        int* volatile p = new int (3);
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

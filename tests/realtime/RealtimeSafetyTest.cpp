// Proves that the audio callback neither allocates nor takes a mutex: this test
// binary replaces the global allocation functions and interposes the pthread
// mutex calls, counting those made by the watched thread while a scope is open.

#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <limits>
#include <new>
#include <pthread.h>

namespace
{
thread_local bool watching = false;
std::atomic<int> allocations { 0 };
std::atomic<int> deallocations { 0 };
std::atomic<int> mutexLocks { 0 };

void* countedAllocate (std::size_t size)
{
    if (watching)
        ++allocations;

    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void countedFree (void* p) noexcept
{
    if (watching && p != nullptr)
        ++deallocations;

    std::free (p);
}

struct WatchScope
{
    WatchScope()
    {
        allocations = 0;
        deallocations = 0;
        mutexLocks = 0;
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

void* operator new (std::size_t size) { return countedAllocate (size); }
void* operator new[] (std::size_t size) { return countedAllocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    if (watching)
        ++allocations;
    return std::malloc (size == 0 ? 1 : size);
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

    if (watching)
        ++mutexLocks;

    return real (mutex);
}

extern "C" int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    using Lock = int (*) (pthread_mutex_t*);
    static const auto real = realFunction<Lock> ("pthread_mutex_trylock");

    if (watching)
        ++mutexLocks;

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

    EXPECT_EQ (allocations.load(), 1);
    EXPECT_EQ (deallocations.load(), 1);
    EXPECT_GE (mutexLocks.load(), 1);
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
    EXPECT_EQ (allocations.load(), 0);
    EXPECT_EQ (deallocations.load(), 0);
    EXPECT_EQ (mutexLocks.load(), 0);
}

TEST (RealtimeSafety, RepeatedPreparationWithTheSameSettingsAllocatesNothing)
{
    ProcessorHarness h;
    h.runSilence();

    WatchScope scope;
    h.processor.prepareToPlay (h.sampleRate, h.blockSize);
    h.processor.prepareToPlay (h.sampleRate, h.blockSize);
    watching = false;

    EXPECT_EQ (allocations.load(), 0);
}

TEST (RealtimeSafety, HostParameterChangesOnTheAudioThreadAllocateNothingAndTakeNoLock)
{
    ProcessorHarness h;
    h.runSilence();
    auto& set = h.processor.parameterManager.parameterSet;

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

    EXPECT_EQ (allocations.load(), 0);
    EXPECT_EQ (deallocations.load(), 0);
    EXPECT_EQ (mutexLocks.load(), 0);

    set.predly.traits.sync.delaySync = nullptr;
    set.dly.traits.sync.delaySync = nullptr;
}

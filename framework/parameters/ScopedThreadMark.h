#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

namespace tovik
{

/** Marks the current thread in an atomic for the object's lifetime, and puts back the mark it found: lets code on
    any thread ask whether it runs inside a given operation without taking a lock. */
class ScopedThreadMark
{
public:
    explicit ScopedThreadMark (std::atomic<juce::Thread::ThreadID>& markToSet)
        : mark (markToSet), previous (markToSet.exchange (juce::Thread::getCurrentThreadId()))
    {
    }

    ~ScopedThreadMark() { mark.store (previous); }

private:
    std::atomic<juce::Thread::ThreadID>& mark;
    const juce::Thread::ThreadID previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedThreadMark)
};

} // namespace tovik

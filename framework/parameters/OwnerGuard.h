#pragma once

#include <juce_core/juce_core.h>


namespace tovik
{

/** Lets work posted to another thread (a task on the message loop) reach an object that may be gone by the time the
    work runs. The object holds the guard through a shared pointer, hands each task a copy of it, and calls stop()
    before it is taken apart; a task calls withOwner(), which runs its function with the object under the guard's
    lock, or does nothing once stop() has been called. stop() waits for a task that is running.

    The owner may be set after construction (start()), for an object that is whole only at the end of its own
    constructor; until then tasks do nothing. */
template <typename Owner>
class OwnerGuard
{
public:
    OwnerGuard() = default;
    explicit OwnerGuard (Owner& ownerToGuard) : owner (&ownerToGuard) {}

    /** Tasks reach the owner from now on. */
    void start (Owner& ownerToGuard)
    {
        const juce::ScopedLock sl (lock);
        owner = &ownerToGuard;
    }

    /** Tasks do nothing from now on; returns once a task that is running has finished. */
    void stop()
    {
        const juce::ScopedLock sl (lock);
        owner = nullptr;
    }

    /** Runs function (owner) under the lock, unless stop() has been called or start() has not. */
    template <typename Function>
    void withOwner (Function&& function)
    {
        const juce::ScopedLock sl (lock);

        if (owner != nullptr)
            function (*owner);
    }

    /** The lock the tasks run under, for an owner that guards more of its work with it. */
    juce::CriticalSection lock;

private:
    Owner* owner = nullptr;

    JUCE_DECLARE_NON_COPYABLE (OwnerGuard)
};

} // namespace tovik

#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace tovik
{

/** Holds back, for the object's lifetime, what the current thread's parameter changes would tell the host.

    A parameter change on the message thread reaches the host inside the change: JUCE's VST3 controller calls the
    host's performEdit there. Code that changes parameters while it holds one of our locks makes such a hold before
    it takes the lock, so that no lock of ours is held while the host is called: a host that takes a lock of its own
    in performEdit, and holds it around a call into the plug-in that waits for ours, would otherwise deadlock. The
    values themselves change at once.

    The plug-in's VST3 wrapper (patched, see cmake/PatchedJuceVst3Wrapper.cmake) then updates only its controller's
    own copy of each value, and has a HeldValuesNotice tell the host from the message loop, once the current message
    is done, that parameter values changed (as after a program change): the host reads them all back from the
    controller, and nothing it reads comes back to the plug-in as a new edit. Nothing of ours runs during that call,
    so an instance may be let go meanwhile, on any thread, without waiting for it.

    Nests; only the thread that made it is marked. Allocates nothing and locks nothing.
*/
class ScopedHostNoticeHold
{
public:
    ScopedHostNoticeHold() noexcept;
    ~ScopedHostNoticeHold();

    ScopedHostNoticeHold (const ScopedHostNoticeHold&) = delete;
    ScopedHostNoticeHold& operator= (const ScopedHostNoticeHold&) = delete;
};

/** True while the current thread holds its notices back. Asked by the VST3 wrapper for every parameter change. */
[[nodiscard]] bool areHostNoticesHeldBack() noexcept;

/** Runs its function on the message thread after the message that triggered it, at most once for any number of
    triggers before it runs; never once destroyed. The wrapper's controller owns one, whose function tells the host
    that held values changed. */
class HeldValuesNotice : private juce::AsyncUpdater
{
public:
    explicit HeldValuesNotice (std::function<void()> tellTheHost) : tell (std::move (tellTheHost)) {}
    ~HeldValuesNotice() override { cancelPendingUpdate(); }

    using juce::AsyncUpdater::triggerAsyncUpdate;

private:
    void handleAsyncUpdate() override { tell(); }

    const std::function<void()> tell;
};

} // namespace tovik

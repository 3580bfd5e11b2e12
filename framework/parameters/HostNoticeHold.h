#pragma once

namespace tovik
{

/** Holds back, for the object's lifetime, what the current thread's parameter changes would tell the host.

    A parameter change on the message thread reaches the host at once, inside the change: JUCE's VST3 controller
    calls the host's performEdit there. Code that holds one of our locks, or runs inside a call of the host (a save),
    must not call into the host: a host that holds a lock of its own around that call and takes it again in
    performEdit would deadlock, on one thread or on two. Such code holds the notices back instead; the plug-in's
    VST3 wrapper (patched, see cmake/PatchedJuceVst3Wrapper.cmake) keeps them and sends the host each parameter's
    value from the message thread a little later, once no save is running. The values themselves change at once.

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

} // namespace tovik

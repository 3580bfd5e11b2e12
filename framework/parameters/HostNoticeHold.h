#pragma once

namespace juce
{
class AudioProcessor;
}

namespace tovik
{

/** Holds back, for the object's lifetime, what the current thread's parameter changes would tell the host, and
    tells it on the same thread once the outermost hold ends: the values changed, read them all again.

    A parameter change on the message thread reaches the host inside the change: JUCE's VST3 controller calls the
    host's performEdit there. Code that changes parameters while it holds one of our locks makes such a hold before
    it takes the lock and lets it end after the lock is let go, so that no lock of ours is held while the host is
    called: a host that takes a lock of its own in performEdit, and holds it around a call into the plug-in that
    waits for ours, would otherwise deadlock. The values themselves change at once.

    The host hears of the held changes as of a program change (the VST3 controller's "parameter values changed"):
    it reads every value back from the controller, and nothing it reads comes back to the plug-in as an edit.

    Nests; only the thread that made it is marked. Not for the audio thread: a held notice is remembered in a list.
*/
class ScopedHostNoticeHold
{
public:
    ScopedHostNoticeHold() noexcept;
    ~ScopedHostNoticeHold();

    ScopedHostNoticeHold (const ScopedHostNoticeHold&) = delete;
    ScopedHostNoticeHold& operator= (const ScopedHostNoticeHold&) = delete;
};

/** Asked by the VST3 wrapper before it tells the host of a parameter change of this processor (see
    cmake/PatchedJuceVst3Wrapper.cmake). True when the current thread holds its notices back: the wrapper then only
    updates its own copy of the value, and the processor's host display is updated when the hold ends. */
[[nodiscard]] bool holdHostNotice (juce::AudioProcessor& processor);

} // namespace tovik

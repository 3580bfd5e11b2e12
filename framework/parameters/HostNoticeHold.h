#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <vector>

namespace juce
{
class AudioProcessorParameter;
}

namespace tovik
{

/** How a parameter change made on the current thread reaches the host.

    A parameter change on the message thread reaches the host inside the change: JUCE's VST3 controller calls the
    host's performEdit there. Code that changes parameters while it holds one of our locks holds those notices back
    (ScopedHostNoticeHold) before it takes the lock, so that no lock of ours is held while the host is called: a host
    that takes a lock of its own in performEdit, and holds it around a call into the plug-in that waits for ours,
    would otherwise deadlock. The values themselves change at once.

    The plug-in's VST3 wrapper (patched, see cmake/PatchedJuceVst3Wrapper.cmake) then updates only its controller's
    own copy of each value and, when what the copy plays changed, has a HeldValuesNotice tell the host from the
    message loop, once the current message is done, that parameter values changed (as after a program change): the
    host reads them all back from the controller, and nothing it reads comes back to the plug-in as a new edit.

    A program the host asks for through the controller is told back to the host by the controller at once, on the
    host's own thread (see HostCallsIntoTheController); the load of that program, on the message thread, leaves the
    telling to it. So after such a request nothing of ours calls the host from the plug-in's own loop, where a call
    could meet a host that is letting go of the instance under a lock of its own (JUCE's wrapper waits for the
    message thread while it is let go).
*/
enum class HostNotice
{
    atOnce,            ///< JUCE's way: inside the change
    heldBack,          ///< from the message loop, once the current message is done
    leftToTheHostsCall ///< by the controller, at the end of the host's call into it that is under way
};

/** Holds back, for the object's lifetime, what the current thread's parameter changes would tell the host. Nests:
    an inner hold never tells the host sooner than an outer one. Allocates nothing and locks nothing. */
class ScopedHostNoticeHold
{
public:
    explicit ScopedHostNoticeHold (HostNotice how = HostNotice::heldBack) noexcept;
    ~ScopedHostNoticeHold();

    ScopedHostNoticeHold (const ScopedHostNoticeHold&) = delete;
    ScopedHostNoticeHold& operator= (const ScopedHostNoticeHold&) = delete;

private:
    const HostNotice previous;
};

/** How the current thread's parameter changes reach the host now. Asked by the VST3 wrapper for every change. */
[[nodiscard]] HostNotice currentHostNotice() noexcept;

/** Whether a parameter plays the same at two normalised positions: a switch or a stepped parameter plays one value
    over a range of positions, and a host keeps the position it sent while the parameter holds the value it plays.
    A null parameter plays nothing alike. */
[[nodiscard]] bool playAlike (const juce::AudioProcessorParameter* parameter, double position, double otherPosition) noexcept;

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

/** Implemented by a processor whose program changes load later, on the message thread.

    The VST3 controller brackets every value the host sets through it (a program change or an edit) with
    hostCallBegins and hostCallEnds. When a program load is still owed at the end (its outcome may depend on the
    edit), or one ran during the call, hostCallEnds has the controller show the position each parameter holds once
    every owed load has run, and the controller then tells the host that values changed, on the host's thread, before
    it returns. The host sees what it asked for at once, as from a plug-in that loads at once, and a save it makes
    next holds the same. A load that runs while such a call is under way leaves the telling to the call. */
class HostCallsIntoTheController
{
public:
    virtual ~HostCallsIntoTheController() = default;

    virtual void hostCallBegins() = 0;

    /** Ends the call. When there is something to tell, calls show with each parameter's index and normalised
        position, under the lock that every load takes (so that no load runs between the reading and the showing;
        show must call nothing that waits), and returns true: the controller then tells the host. */
    [[nodiscard]] virtual bool hostCallEnds (const std::function<void (int, float)>& show) = 0;
};

} // namespace tovik

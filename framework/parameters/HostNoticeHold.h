#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <vector>

namespace juce
{
class AudioProcessor;
class AudioProcessorParameter;
} // namespace juce

namespace tovik
{

/** How a parameter change made on the current thread reaches the host.

    A parameter change on the message thread reaches the host inside the change: JUCE's VST3 controller calls the
    host's performEdit there. Code that changes parameters while it holds one of our locks holds those notices back
    (ScopedHostNoticeHold) before it takes the lock, so that no lock of ours is held while the host is called: a host
    that takes a lock of its own in performEdit, and holds it around a call into the plug-in that waits for ours,
    would otherwise deadlock. The values themselves change at once.

    The plug-in's VST3 wrapper (patched, see cmake/juce-patches/juce_VST3_Wrapper.cpp.diff) then updates only its
    controller's own copy of each value and, when what the copy plays changed, has a HeldValuesNotice tell the host
    from the message loop, once the current message is done, that parameter values changed (as after a program
    change): the host reads them all back from the controller, and nothing it reads comes back to the plug-in as a
    new edit.

    A program the host asks for through the controller is told back to the host by the controller at once, on the
    host's own thread (see HostCallIntoTheController); the load of that program, on the message thread, leaves the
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
    of an outer and an inner hold, the one later in HostNotice's list holds, so no change made under a hold reaches
    the host inside the change. Allocates nothing and locks nothing. */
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

/** How the current thread's parameter changes reach the host now. */
[[nodiscard]] HostNotice currentHostNotice() noexcept;

/** Whether a parameter plays the same at two normalised positions: a switch or a stepped parameter plays one value
    over a range of positions, and a host keeps the position it sent while the parameter holds the value it plays.
    A null parameter plays nothing alike. */
[[nodiscard]] bool playAlike (const juce::AudioProcessorParameter* parameter, double position, double otherPosition) noexcept;

/** Tells the host that held values changed. The wrapper's controller owns one, and asks it of every change of a
    parameter the plug-in makes. Its function runs on the message thread after the message that needed it, at most
    once for any number of changes before it runs; never once destroyed. */
class HeldValuesNotice : private juce::AsyncUpdater
{
public:
    explicit HeldValuesNotice (std::function<void()> tellTheHost) : tell (std::move (tellTheHost)) {}
    ~HeldValuesNotice() override { cancelPendingUpdate(); }

    /** Whether the current thread's change of a parameter, from the position the controller shows to a new one,
        is held back from the host; the controller then only shows the new position. A change held back until the
        message loop has this notice tell the host, unless the parameter plays the same at both positions. */
    [[nodiscard]] bool holdsBack (const juce::AudioProcessorParameter* parameter, double shownPosition, double newPosition);

private:
    void handleAsyncUpdate() override { tell(); }

    const std::function<void()> tell;
};

/** Implemented by a processor whose program changes load later, on the message thread.

    The VST3 controller brackets every value the host sets through it (a program change or an edit) with
    hostCallBegins and hostCallEnds, through a HostCallIntoTheController. When a program load is still owed at the
    end (its outcome may depend on the edit), or one ran during the call, hostCallEnds has the controller show the
    position each parameter holds once every owed load has run, and the controller then tells the host that values
    changed, on the host's thread, before it returns. The host sees what it asked for at once, as from a plug-in that loads at once, and a save it makes
    next holds the same. A load that runs while such a call is under way leaves the telling to the call. */
class HostCallsIntoTheController
{
public:
    virtual ~HostCallsIntoTheController() = default;

    virtual void hostCallBegins() = 0;

    /** Ends the call. When there is something to tell, calls show with each parameter's index and normalised
        position, under the state lock that every program load takes (so that no program load runs between the
        reading and the showing; show must call nothing that waits), and returns true: the controller then tells the
        host. A preset the editor loads meanwhile reaches the host through its own held notice. */
    [[nodiscard]] virtual bool hostCallEnds (const std::function<void (int, float)>& show) = 0;
};

/** One value the host sets through the VST3 controller, from before the controller takes it to end(). Brackets the
    call for a processor that implements HostCallsIntoTheController; for any other it does nothing. */
class HostCallIntoTheController
{
public:
    explicit HostCallIntoTheController (juce::AudioProcessor* processor);

    HostCallIntoTheController (const HostCallIntoTheController&) = delete;
    HostCallIntoTheController& operator= (const HostCallIntoTheController&) = delete;

    /** Ends the call, once: see HostCallsIntoTheController::hostCallEnds. True when the controller is to tell the
        host that values changed. */
    [[nodiscard]] bool end (const std::function<void (int, float)>& show);

private:
    HostCallsIntoTheController* const calls;
};

} // namespace tovik

#pragma once

#include <juce_events/juce_events.h>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace juce
{
class AudioProcessorParameter;
} // namespace juce

namespace tovik
{

/** How a parameter change made on the current thread reaches the host.

    A parameter change on the message thread reaches the host inside the change: JUCE's VST3 controller calls the
    host's performEdit there. Code that changes parameters while it holds one of our locks, or inside a call the host
    made into the plug-in, holds those notices back (ScopedHostNoticeHold) before it takes the lock: a host that
    takes a lock of its own in performEdit or restartComponent, and holds it around its call into the plug-in (as
    Ardour holds its process lock around a preset load) or around a save that waits for ours, would otherwise
    deadlock. The values themselves change at once.

    The plug-in's VST3 wrapper (patched, see cmake/juce-patches/juce_VST3_Wrapper.cpp.diff) then updates only its
    controller's own copy of each value, so a host that reads the values back reads the new ones, and, when what the
    copy plays changed, has a HeldValuesNotice tell the host from the message loop, once the current message is done,
    that parameter values changed (restartComponent): the host reads them all back from the controller, and nothing
    it reads comes back to the plug-in as a new edit. While the host sets the component's state the controller
    ignores the changes instead; its setComponentState, which the host calls after, takes in every value and tells
    the host the same way.
*/
class ScopedHostNoticeHold
{
public:
    ScopedHostNoticeHold() noexcept;
    ~ScopedHostNoticeHold();

    ScopedHostNoticeHold (const ScopedHostNoticeHold&) = delete;
    ScopedHostNoticeHold& operator= (const ScopedHostNoticeHold&) = delete;

    /** Whether a hold is under way on the current thread. */
    [[nodiscard]] static bool isHolding() noexcept;

private:
    const bool previous;
};

/** Whether a parameter plays the same at two normalised positions: a switch or a stepped parameter plays one value
    over a range of positions, and a host keeps the position it sent while the parameter holds the value it plays.
    A null parameter plays nothing alike. */
[[nodiscard]] bool playAlike (const juce::AudioProcessorParameter* parameter, double position, double otherPosition) noexcept;

/** Tells the host that held values changed. The wrapper's controller owns one, and asks it of every change of a
    parameter the plug-in makes, but for those JUCE ignores (made while the host sets the component's state or a
    parameter). Its telling runs on the message thread after the message that needed it, at most once for any number
    of changes before it runs; never once destroyed.

    A position held back stays the controller's until another is written there, but the processor may play another
    meanwhile: a host that sends the values it sets with its next process call as well (JUCE's own host does) may
    send there one it set before the change. Whenever the host reads such a parameter, the controller shows what plays. */
class HeldValuesNotice : private juce::AsyncUpdater
{
public:
    /** What the notice needs of the VST3 controller, by parameter identifier: the position the processor plays
        (none once the processor is gone), a way to show another without setting the parameter, and the telling of
        the host. */
    struct Controller
    {
        std::function<std::optional<double> (std::uint32_t)> playedPosition;
        std::function<void (std::uint32_t, double)> show;
        std::function<void()> tellTheHost;
    };

    explicit HeldValuesNotice (Controller controllerToServe) : controller (std::move (controllerToServe)) {}
    ~HeldValuesNotice() override { cancelPendingUpdate(); }

    /** Whether the current thread's change of a parameter, from the position the controller shows to a new one,
        is held back from the host; the controller then only shows the new position. A change held back has this
        notice tell the host, unless the parameter plays the same at both positions. */
    [[nodiscard]] bool holdsBack (std::uint32_t identifier, const juce::AudioProcessorParameter* parameter,
                                  double shownPosition, double newPosition);

    /** What the controller answers a host that reads a parameter, given the position it shows. */
    [[nodiscard]] double positionToShow (std::uint32_t identifier, double shownPosition);

    /** Has this notice tell the host, for changes the controller took in during a call the host is making. */
    void tellAfterThisCall() { triggerAsyncUpdate(); }

private:
    void handleAsyncUpdate() override { controller.tellTheHost(); }

    const Controller controller;
    std::mutex lock;
    std::map<std::uint32_t, double> heldPositions;
};

} // namespace tovik

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tovik
{

/** Something the editor's timer refreshes on each tick, such as a level meter. Message thread only. */
class TimerUpdateableMixin
{
public:
    TimerUpdateableMixin() = default;
    virtual ~TimerUpdateableMixin() = default;

    // No state: values that carry it (the editor keeps its watched values in a list) stay copyable and movable.
    TimerUpdateableMixin (const TimerUpdateableMixin&) = default;
    TimerUpdateableMixin (TimerUpdateableMixin&&) = default;
    TimerUpdateableMixin& operator= (const TimerUpdateableMixin&) = default;
    TimerUpdateableMixin& operator= (TimerUpdateableMixin&&) = default;

    /** Called on every tick of the editor's timer while the editor is showing. */
    virtual void update() = 0;
};

/** Calls the function with every timer-updateable component below the given one, depth first, each parent before
    its children; the component itself is not tested.
*/
template <typename Function>
void forEachTimerUpdateable (juce::Component& component, Function&& function)
{
    for (auto* child : component.getChildren())
    {
        if (auto* updateable = dynamic_cast<TimerUpdateableMixin*> (child))
            function (*updateable);

        forEachTimerUpdateable (*child, function);
    }
}

} // namespace tovik

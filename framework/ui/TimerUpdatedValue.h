#pragma once

#include "framework/ui/TimerUpdateableMixin.h"

#include <atomic>
#include <functional>
#include <utility>

namespace tovik
{

//==============================================================================
/** A value another thread writes (a parameter's raw value, the host tempo), the function to call when it changes,
    and the value last seen. The source is an atomic and is always read as one.
*/
template <typename T>
struct PollableValue
{
    std::function<void (T)> callback;

    /** Not owned; outlives the poller. Null polls nothing. */
    const std::atomic<T>* source = nullptr;

    T lastValue {};
};

//==============================================================================
/** A watched value the editor's timer polls: on a tick where the source differs from the value last seen, the
    callback runs with the new value. A value that changes and changes back between two ticks calls nothing; a
    NaN never equals itself, so a source holding NaN calls on every tick. Movable, so a list can hold it by value.
    Message thread only.
*/
template <typename T>
class TimerUpdatedValue : public PollableValue<T>,
                          public TimerUpdateableMixin
{
public:
    /** Takes the source's current value as the last seen and calls the callback once with it, so that the state
        the value stands for is applied from the start. With a null source nothing is called, now or later.
    */
    TimerUpdatedValue (const std::atomic<T>* valueSource, std::function<void (T)> onChange)
        : PollableValue<T> { std::move (onChange), valueSource, {} }
    {
        if (this->source == nullptr)
            return;

        this->lastValue = this->source->load (std::memory_order_relaxed);

        if (this->callback)
            this->callback (this->lastValue);
    }

    ~TimerUpdatedValue() override = default;

    TimerUpdatedValue (TimerUpdatedValue&&) = default;
    TimerUpdatedValue& operator= (TimerUpdatedValue&&) = default;

    void update() override
    {
        if (this->source == nullptr)
            return;

        const auto value = this->source->load (std::memory_order_relaxed);

        if (value == this->lastValue)
            return;

        this->lastValue = value;

        if (this->callback)
            this->callback (value);
    }
};

} // namespace tovik

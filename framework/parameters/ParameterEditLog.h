#pragma once

#include "framework/parameters/ScopedThreadMark.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace tovik
{

/** Which parameters were edited after a given moment, and to what: an edit is any change of a parameter's value
    (by the host, on any of its threads, the audio thread included, or by the user) that is not part of applying
    a preset. Lets a request that runs later than it was made, such as a host's program change, leave alone what
    was edited after it was asked for.

    Listens to every parameter of the processor from construction to destruction. Records with atomics only, so
    that an edit arriving on the audio thread neither locks nor allocates.
*/
class ParameterEditLog : private juce::AudioProcessorParameter::Listener
{
public:
    explicit ParameterEditLog (juce::AudioProcessor& processor);
    ~ParameterEditLog() override;

    /** A moment to compare later edits with; every edit after this call is later than it. */
    [[nodiscard]] std::uint64_t now() const noexcept { return clock.load(); }

    /** A new moment of its own: later than every edit and every moment made so far, earlier than all to come.
        Lets other events (a program change, a state restore) be ordered with the edits and with each other.
        Any thread; lock-free. */
    [[nodiscard]] std::uint64_t makeMoment() noexcept { return ++clock; }

    /** The whole moment whose low 32 bits these are, for one made at most 2^32 moments ago. */
    [[nodiscard]] std::uint64_t widen (std::uint32_t lowBits) const noexcept
    {
        const auto latest = clock.load();
        return latest - static_cast<std::uint32_t> (static_cast<std::uint32_t> (latest) - lowBits);
    }

    /** True when the parameter was edited after the moment. */
    [[nodiscard]] bool wasEditedSince (const juce::AudioProcessorParameter& parameter, std::uint64_t moment) const noexcept;

    /** Sets every parameter edited after the moment to its last edited value again, for edits that arrived while a
        preset was being applied over them. Call it on the applying thread, inside its ScopedApplication.
    */
    void reapplyEditsSince (std::uint64_t moment);

    /** Marks the current thread as applying a preset for the object's lifetime: its changes are not edits. */
    class ScopedApplication : private ScopedThreadMark
    {
    public:
        explicit ScopedApplication (ParameterEditLog& log) : ScopedThreadMark (log.applyingThread) {}
    };

private:
    struct Entry
    {
        std::atomic<std::uint64_t> moment { 0 };
        std::atomic<float> value { 0.0f };
    };

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    /** True when the parameter holds what setting it to this position leaves in it. */
    static bool holdsValueSetTo (const juce::AudioProcessorParameter& parameter, float newValue) noexcept;

    /** Set while this thread sets an edit again. */
    static thread_local bool settingAgain;

    juce::Array<juce::AudioProcessorParameter*> parameters;
    std::unique_ptr<Entry[]> entries;
    std::atomic<std::uint64_t> clock { 0 };
    std::atomic<juce::Thread::ThreadID> applyingThread { nullptr };

    JUCE_DECLARE_NON_COPYABLE (ParameterEditLog)
};

} // namespace tovik

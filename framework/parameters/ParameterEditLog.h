#pragma once

#include "framework/parameters/WatchedAudioParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace tovik
{

/** Which parameters were edited after a given moment, and to what: an edit is any change of a parameter's value
    (by the host, on any of its threads, the audio thread included, or by the user) that is not part of applying
    a preset. Lets a preset application leave alone an edit made on another thread while it runs (the host
    automating from its audio thread while the editor loads a preset): the edit is later than the preset.

    Watches every parameter of the processor from construction to destruction, and records each write before the
    parameter stores it: a write that is in a parameter is always on record. Records with atomics only, so that an
    edit arriving on the audio thread neither locks nor allocates.
*/
class ParameterEditLog : private WatchedAudioParameter::Watcher
{
public:
    explicit ParameterEditLog (juce::AudioProcessor& processor);
    ~ParameterEditLog() override;

    /** A new moment: later than every edit and every moment made so far, earlier than all to come. Any thread;
        lock-free. */
    [[nodiscard]] std::uint64_t makeMoment() noexcept { return ++clock; }

    /** After a preset application on this thread: an edit recorded after the moment whose parameter still holds
        what the application wrote came just before that write (or is about to be stored), and is the later of the
        two: its value is set again. A parameter holding anything else was edited after the write, and keeps it.
        Call it inside the application's ScopedApplication. */
    void restoreEditsWrittenOverSince (std::uint64_t moment);

    /** Marks the current thread as applying a preset to this log's parameters for the object's lifetime: what it
        writes is no edit. Nests. */
    class ScopedApplication
    {
    public:
        explicit ScopedApplication (const ParameterEditLog& log) noexcept;
        ~ScopedApplication();

        ScopedApplication (const ScopedApplication&) = delete;
        ScopedApplication& operator= (const ScopedApplication&) = delete;

    private:
        const ParameterEditLog* const previous;
    };

private:
    struct Entry
    {
        std::atomic<std::uint64_t> moment { 0 };
        std::atomic<float> value { 0.0f };
        std::atomic<float> applied { 0.0f };
    };

    void positionAboutToBeStored (const WatchedAudioParameter& parameter, float position) noexcept override;

    juce::Array<juce::AudioProcessorParameter*> parameters;
    std::unique_ptr<Entry[]> entries;
    std::atomic<std::uint64_t> clock { 0 };

    friend struct ParameterEditLogProbe;

    JUCE_DECLARE_NON_COPYABLE (ParameterEditLog)
};

} // namespace tovik

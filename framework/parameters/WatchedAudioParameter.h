#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>

namespace tovik
{

/** The base of the framework's JUCE parameters. setValue() ignores a position that is not a number, limits any other
    to 0..1, tells the watcher and only then has the derived class store it: whoever sees the parameter's new value
    finds the write already known to the watcher (the edit log).

    The watcher is told on the writing thread, the audio thread included: it must neither lock nor allocate.
*/
class WatchedAudioParameter : public juce::RangedAudioParameter
{
public:
    class Watcher
    {
    public:
        virtual ~Watcher() = default;

        /** The parameter is about to store this position (limited to 0..1, never NaN). */
        virtual void positionAboutToBeStored (const WatchedAudioParameter& parameter, float position) noexcept = 0;
    };

    using juce::RangedAudioParameter::RangedAudioParameter;

    /** Sets the one watcher, or none. */
    void setWatcher (Watcher* newWatcher) noexcept { watcher.store (newWatcher); }

    /** Hosts are expected to send positions in 0..1; a NaN keeps the value, anything else is limited to 0..1. */
    void setValue (float newValue) final
    {
        if (std::isnan (newValue))
            return;

        const auto position = juce::jlimit (0.0f, 1.0f, newValue);

        if (auto* w = watcher.load())
            w->positionAboutToBeStored (*this, position);

        storePosition (position);
    }

protected:
    /** Stores a position already limited to 0..1. Runs on the thread that set it, the audio thread included. */
    virtual void storePosition (float position) noexcept = 0;

private:
    std::atomic<Watcher*> watcher { nullptr };
};

} // namespace tovik

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace tovik
{

/** The base of the framework's JUCE parameters: tells a watcher of every position about to be stored, before it is
    stored. Whoever then sees the parameter's new value finds the write already known to the watcher (the edit log),
    so that no write is ever in the parameter without being on record.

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

protected:
    /** Called by setValue with the position it is about to store. */
    void aboutToStore (float position) const noexcept
    {
        if (auto* w = watcher.load())
            w->positionAboutToBeStored (*this, position);
    }

private:
    std::atomic<Watcher*> watcher { nullptr };
};

} // namespace tovik

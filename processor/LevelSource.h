#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace tovik
{

/** Where the audio thread leaves per-channel levels for a meter to read. The
    audio thread writes while it runs; the meter lets the values decay on the
    message thread once the audio thread has stopped writing. */
class LevelSource
{
public:
    struct Channel
    {
        std::atomic<float> peak { 0.0f };
        std::atomic<float> level { 0.0f };
        std::atomic<float> maximum { 0.0f };
        // Handed between the audio thread and the meter's idle decay, never
        // written by both at once: relaxed atomics make the hand-over defined.
        std::atomic<int> holdCountdown { 0 };
    };

    LevelSource() = default;

    /** Monotonic milliseconds: the writer's time stamps and the meter's decay
        must share one clock that never steps backwards. */
    static std::int64_t nowMilliseconds() noexcept;

    /** Sizes the source for two channels at this sample rate and zeroes it. Not
        real-time safe: allocates on the first call. */
    void prepare (double newSampleRate);

    /** Once per block on the audio thread, before the samples. */
    void beginBlock() noexcept;

    /** Once per sample and channel on the audio thread; amplitude is |sample|. */
    void push (int channel, float amplitude) noexcept
    {
        auto& ch = channels[static_cast<std::size_t> (channel)];

        if (amplitude > ch.maximum.load (std::memory_order_relaxed))
            ch.maximum.store (amplitude, std::memory_order_relaxed);

        const auto level = ch.level.load (std::memory_order_relaxed);
        const auto coefficient = amplitude > level ? attackCoefficient : releaseCoefficient;
        ch.level.store ((level - amplitude) * coefficient + amplitude, std::memory_order_relaxed);

        const auto peak = ch.peak.load (std::memory_order_relaxed);

        if (amplitude >= peak)
        {
            ch.peak.store (amplitude, std::memory_order_relaxed);
            ch.holdCountdown.store (holdLength, std::memory_order_relaxed);
        }
        else
        {
            const auto countdown = ch.holdCountdown.load (std::memory_order_relaxed);
            ch.holdCountdown.store (countdown - 1, std::memory_order_relaxed);

            if (countdown <= 0)
                ch.peak.store (peak * releaseCoefficient, std::memory_order_relaxed);
        }
    }

    int getNumChannels() const noexcept { return numChannels; }
    Channel& getChannel (int index) noexcept { return channels[static_cast<std::size_t> (index)]; }
    const Channel& getChannel (int index) const noexcept { return channels[static_cast<std::size_t> (index)]; }

    float attackCoefficient = 1.0f;
    float releaseCoefficient = 1.0f;
    int holdLength = 1000;
    std::atomic<bool> resetRequested { false };
    std::atomic<std::int64_t> lastUpdateTime { 0 };
    std::atomic<std::int64_t> lastDecayTime { 0 };
    double sampleRate = 1000.0;

private:
    std::unique_ptr<Channel[]> channels;
    int numChannels = 0;

    JUCE_DECLARE_NON_COPYABLE (LevelSource)
};

} // namespace tovik

#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace tovik
{

/** Where the audio thread leaves per-channel levels for a meter to read. The
    audio thread writes while it runs; the meter lets the values decay on the
    message thread once the audio thread has stopped writing. A host may
    prepare on yet another thread while the meter reads: every field the meter
    reads is atomic, and the two channels' storage is fixed from construction
    on (their count is 0 until the first preparation). */
class LevelSource
{
public:
    struct Channel
    {
        std::atomic<float> peak { 0.0f };
        std::atomic<float> level { 0.0f };
        std::atomic<float> maximum { 0.0f };
        // Written by the audio thread and by the meter's idle decay, by both at
        // once when a block begins during a decay: relaxed atomics make that defined.
        std::atomic<int> holdCountdown { 0 };
    };

    LevelSource() = default;

    /** Monotonic milliseconds: the writer's time stamps and the meter's decay
        must share one clock that never steps backwards. */
    static std::int64_t nowMilliseconds() noexcept;

    /** Sizes the source for two channels at this sample rate and zeroes it. */
    void prepare (double newSampleRate) noexcept;

    /** Once per block on the audio thread, before the samples. */
    void beginBlock() noexcept;

    //==============================================================================
    /** The audio thread counts as writing while its last block began less than this long ago. */
    static constexpr std::int64_t activeWindowMilliseconds = 100;

    /** The longest gap between two idle decays that is caught up; after a longer one the fall-back restarts from
        the time of the late tick, so a stalled message thread never runs a long catch-up.
    */
    static constexpr std::int64_t longestDecayGapMilliseconds = 99;

    /** The zero samples an idle decay runs for a gap since the last one: none for a gap outside
        0..longestDecayGapMilliseconds (a clock that stepped backwards, or a stall) or a rate that is no positive
        finite number, else the whole number of samples in the gap at the rate, held to 768 kHz at most.
    */
    [[nodiscard]] static int idleDecaySamples (std::int64_t elapsedMilliseconds, double sampleRate) noexcept;

    /** Lets the levels and peaks fall back as zero input would, once the audio thread has stopped writing; while
        it writes, changes nothing. A value that someone else (a block begun meanwhile, a preparation) wrote
        since the decay read it is left as it is. Message thread; only the meters' timer calls it.
    */
    void decayWhenIdle() noexcept { decayWhenIdle (nowMilliseconds()); }

    /** decayWhenIdle at a given time on the nowMilliseconds() clock. */
    void decayWhenIdle (std::int64_t now) noexcept;

    /** One channel's levels in plain values, for the audio thread to work on
        through a block (MeterLanes holds the arithmetic) and publish once at the
        block's end. */
    struct Running
    {
        float peak = 0.0f, level = 0.0f, maximum = 0.0f;
        int holdCountdown = 0;
    };

    /** The channel's current values, at the start of a block's pushes. */
    Running read (int channel) const noexcept
    {
        const auto& ch = channels[static_cast<std::size_t> (channel)];
        return { ch.peak.load (std::memory_order_relaxed), ch.level.load (std::memory_order_relaxed),
                 ch.maximum.load (std::memory_order_relaxed), ch.holdCountdown.load (std::memory_order_relaxed) };
    }

    /** Publishes a channel's values after a block's pushes. */
    void publish (int channel, const Running& r) noexcept
    {
        auto& ch = channels[static_cast<std::size_t> (channel)];
        ch.peak.store (r.peak, std::memory_order_relaxed);
        ch.level.store (r.level, std::memory_order_relaxed);
        ch.maximum.store (r.maximum, std::memory_order_relaxed);
        ch.holdCountdown.store (r.holdCountdown, std::memory_order_relaxed);
    }

    int getNumChannels() const noexcept { return numChannels.load(); }
    Channel& getChannel (int index) noexcept { return channels[static_cast<std::size_t> (index)]; }
    const Channel& getChannel (int index) const noexcept { return channels[static_cast<std::size_t> (index)]; }

    std::atomic<float> attackCoefficient { 1.0f };
    std::atomic<float> releaseCoefficient { 1.0f };
    std::atomic<int> holdLength { 1000 };
    std::atomic<bool> resetRequested { false };
    std::atomic<std::int64_t> lastUpdateTime { 0 };
    std::atomic<std::int64_t> lastDecayTime { 0 };
    std::atomic<double> sampleRate { 1000.0 };

    static constexpr int preparedChannels = 2;

private:
    // Fixed storage: a reader never meets a channel list being replaced. The
    // count says how many are in use (none before the first preparation).
    std::array<Channel, preparedChannels> channels;
    std::atomic<int> numChannels { 0 };

    JUCE_DECLARE_NON_COPYABLE (LevelSource)
};

} // namespace tovik

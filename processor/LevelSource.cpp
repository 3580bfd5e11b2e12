/*
 * Sets the meter's per-sample constants for a sample rate and zeroes two channels; at each block's
 * start, takes any pending reset of the maxima and stamps the update and decay times.
 */
#include "processor/LevelSource.h"

#include <cmath>

namespace tovik
{

std::int64_t LevelSource::nowMilliseconds() noexcept
{
    return static_cast<std::int64_t> (juce::Time::getMillisecondCounterHiRes());
}

void LevelSource::prepare (double newSampleRate)
{
    constexpr int preparedChannels = 2;

    sampleRate = newSampleRate;
    // The peak hold in samples: 0.8 s, so 38400 at 48000 Hz.
    holdLength = static_cast<int> (std::nearbyint (0.8 * newSampleRate));
    // With 0, push() jumps the level straight up to a louder amplitude: (level - x) * 0 + x = x.
    attackCoefficient = 0.0f;
    // Per-sample fall with a 0.3 s time constant.
    releaseCoefficient = static_cast<float> (std::exp (-1.0 / (0.3 * newSampleRate)));

    // Allocates only when the channel count changes, so later calls reuse the array.
    if (numChannels != preparedChannels)
    {
        channels = std::make_unique<Channel[]> (preparedChannels);
        numChannels = preparedChannels;
    }

    for (int c = 0; c < numChannels; ++c)
    {
        auto& ch = channels[static_cast<std::size_t> (c)];
        ch.peak.exchange (0.0f);
        ch.level.exchange (0.0f);
        ch.maximum.exchange (0.0f);
        ch.holdCountdown.store (0, std::memory_order_relaxed);
    }
}

void LevelSource::beginBlock() noexcept
{
    // One exchange takes the request: a click between a test and a clear would otherwise be wiped.
    if (resetRequested.exchange (false))
        for (int c = 0; c < numChannels; ++c)
            channels[static_cast<std::size_t> (c)].maximum.exchange (0.0f);

    const auto now = nowMilliseconds();
    lastUpdateTime.exchange (now);
    lastDecayTime.exchange (now);
}

} // namespace tovik

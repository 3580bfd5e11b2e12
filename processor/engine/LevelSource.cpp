#include "processor/engine/LevelSource.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace tovik
{

namespace
{
template <typename T>
void replaceIfUnchanged (std::atomic<T>& field, T expected, T replacement) noexcept
{
    field.compare_exchange_strong (expected, replacement);
}
} // namespace

std::int64_t LevelSource::nowMilliseconds() noexcept
{
    return static_cast<std::int64_t> (juce::Time::getMillisecondCounterHiRes());
}

void LevelSource::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    holdLength = static_cast<int> (std::nearbyint (0.8 * newSampleRate));
    attackCoefficient = 0.0f;
    releaseCoefficient = static_cast<float> (std::exp (-1.0 / (0.3 * newSampleRate)));

    for (auto& ch : channels)
    {
        ch.peak.exchange (0.0f);
        ch.level.exchange (0.0f);
        ch.maximum.exchange (0.0f);
        ch.holdCountdown.exchange (0);
    }

    numChannels = preparedChannels;
}

void LevelSource::beginBlock() noexcept
{
    // One exchange takes the request: a click between a test and a clear would otherwise be wiped.
    if (resetRequested.exchange (false))
        for (int c = 0, count = numChannels.load(); c < count; ++c)
            channels[static_cast<std::size_t> (c)].maximum.exchange (0.0f);

    const auto now = nowMilliseconds();
    lastUpdateTime.exchange (now);
    lastDecayTime.exchange (now);
}

int LevelSource::idleDecaySamples (std::int64_t elapsedMilliseconds, double rate) noexcept
{
    if (elapsedMilliseconds < 0 || elapsedMilliseconds > longestDecayGapMilliseconds || ! (rate > 0.0) || ! std::isfinite (rate))
        return 0;

    // The highest rate the engine runs at bounds the work of one tick (76032 steps per channel for the longest gap).
    constexpr double highestRate = 768000.0;
    return static_cast<int> (static_cast<double> (elapsedMilliseconds) * std::min (rate, highestRate) * 0.001);
}

void LevelSource::decayWhenIdle (std::int64_t now) noexcept
{
    // A block began within the window: the audio thread keeps the values current and is their only writer. The
    // window is taken on both sides: a stamp slightly ahead of `now` is a block that began while this tick ran,
    // but one far ahead means the clock went back, and waiting for it to catch up would freeze the meter.
    const auto sinceUpdate = now - lastUpdateTime.load();

    if (sinceUpdate < activeWindowMilliseconds && sinceUpdate > -activeWindowMilliseconds)
        return;

    const auto rate = sampleRate.load();
    const auto steps = idleDecaySamples (now - lastDecayTime.load(), rate);
    const auto count = numChannels.load();

    if (steps > 0)
    {
        // Flushed to zero like the audio thread's blocks: a falling peak then reaches exactly 0 instead of crawling
        // through denormals, which would also be slow here.
        const juce::ScopedNoDenormals noDenormals;
        const float attack = attackCoefficient.load();
        const float release = releaseCoefficient.load();
        const int hold = holdLength.load();

        for (int c = 0; c < count; ++c)
        {
            // The same per-sample rule as the audio thread's with zero input, run on plain values and published
            // once. A block that began after the check above, or a preparation on another thread, may have
            // written meanwhile: each value is replaced only where it still is what was read.
            const auto before = read (c);
            auto r = before;
            r.maximum = std::max (r.maximum, 0.0f);

            for (int i = 0; i < steps; ++i)
            {
                r.level *= (0.0f > r.level ? attack : release);

                if (r.peak <= 0.0f)
                {
                    r.peak = 0.0f;
                    r.holdCountdown = hold;
                }
                else
                {
                    if (r.holdCountdown-- <= 0)
                        r.peak *= release;
                }
            }

            auto& ch = channels[static_cast<std::size_t> (c)];
            replaceIfUnchanged (ch.peak, before.peak, r.peak);
            replaceIfUnchanged (ch.level, before.level, r.level);
            replaceIfUnchanged (ch.maximum, before.maximum, r.maximum);
            replaceIfUnchanged (ch.holdCountdown, before.holdCountdown, r.holdCountdown);
        }
    }

    lastDecayTime.exchange (now);
}

} // namespace tovik

// What a host does between and inside its callbacks, played through the built
// bundle: preparing again after a stop, odd sample rates, samples that are no
// numbers, a project restored before the first block.

#include "host/HostStateSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

using namespace sylvane::test;

namespace
{
/** Stereo samples, channel after channel, as a render gives them. */
struct Render
{
    std::vector<float> left, right;

    size_t size() const { return left.size(); }
};

/** Deterministic noise, the same in every run and instance. */
float noiseAt (int channel, int64_t index)
{
    auto x = static_cast<uint32_t> (index * 2 + channel) * 2654435761u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return 0.5f * (static_cast<float> (x & 0xffff) / 32768.0f - 1.0f);
}

/** Settings whose output does not depend on the modulators' random start
    phases (no modulation), with a loop that holds its sound for seconds. */
void makeRepeatable (juce::AudioPluginInstance& plugin)
{
    for (auto [name, normalised] : { std::pair { "Mod Depth", 0.0f }, std::pair { "Feedback", 0.9f }, std::pair { "Mix", 0.75f } })
    {
        auto* parameter = findParameter (plugin, name);
        ASSERT_NE (parameter, nullptr) << name;
        parameter->setValueNotifyingHost (normalised);
    }
}

/** An instance whose renders repeat to the bit. It renders offline: in real time a gap between two blocks longer
    than the plug-in's idle threshold starts the reverb again, and how long the test takes between blocks is the
    machine's business. */
std::unique_ptr<juce::AudioPluginInstance> repeatablePlugin (double rate, int blockSize)
{
    juce::String error;
    auto plugin = HostedPlugin::create (rate, blockSize, error);
    EXPECT_NE (plugin, nullptr) << error;

    if (plugin != nullptr)
    {
        makeRepeatable (*plugin);
        plugin->setNonRealtime (true);
    }

    return plugin;
}

/** Runs numSamples through the plug-in in blocks of blockSize; input(channel, index) gives the input.
    beforeBlock, when given, is called with each block's first index before the block runs. */
Render run (juce::AudioPluginInstance& plugin, int blockSize, int64_t numSamples, const std::function<float (int, int64_t)>& input,
            const std::function<void (int64_t)>& beforeBlock = {})
{
    Render out;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int64_t start = 0; start < numSamples; start += blockSize)
    {
        if (beforeBlock)
            beforeBlock (start);

        const auto n = static_cast<int> (std::min<int64_t> (blockSize, numSamples - start));
        buffer.setSize (2, n, false, false, true);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                buffer.setSample (c, i, input (c, start + i));

        plugin.processBlock (buffer, midi);

        for (int i = 0; i < n; ++i)
        {
            out.left.push_back (buffer.getSample (0, i));
            out.right.push_back (buffer.getSample (1, i));
        }
    }

    return out;
}

/** Where two renders first differ, as text; empty when they are the same bits. */
juce::String firstDifference (const Render& a, const Render& b)
{
    if (a.size() != b.size())
        return "lengths " + juce::String ((int) a.size()) + " and " + juce::String ((int) b.size());

    for (size_t i = 0; i < a.size(); ++i)
        for (const auto channel : { &Render::left, &Render::right })
        {
            const auto x = (a.*channel)[i], y = (b.*channel)[i];

            if (std::memcmp (&x, &y, sizeof (float)) != 0)
                return juce::String (channel == &Render::left ? "left" : "right") + " sample " + juce::String ((int) i) + ": "
                       + juce::String (x, 9) + " instead of " + juce::String (y, 9);
        }

    return {};
}

/** Energy of a - b over [first, end), relative to the energy of b there, in decibels. */
double differenceDecibels (const Render& a, const Render& b, size_t first, size_t end)
{
    double difference = 0.0, reference = 1.0e-30;

    for (size_t i = first; i < end; ++i)
        for (const auto channel : { &Render::left, &Render::right })
        {
            const auto x = static_cast<double> ((a.*channel)[i]), y = static_cast<double> ((b.*channel)[i]);
            difference += (x - y) * (x - y);
            reference += y * y;
        }

    return 10.0 * std::log10 (difference / reference + 1.0e-300);
}

/** Energy of both channels of a render over [first, end). */
double energyOf (const Render& a, size_t first, size_t end)
{
    double sum = 0.0;

    for (size_t i = first; i < end; ++i)
        for (const auto channel : { &Render::left, &Render::right })
            sum += static_cast<double> ((a.*channel)[i]) * static_cast<double> ((a.*channel)[i]);

    return sum;
}

/** Sets parameters by name to normalised values. */
void setParameters (juce::AudioPluginInstance& plugin, std::initializer_list<std::pair<const char*, float>> values)
{
    for (auto [name, normalised] : values)
    {
        auto* parameter = findParameter (plugin, name);
        ASSERT_NE (parameter, nullptr) << name;
        parameter->setValueNotifyingHost (normalised);
    }
}

/** The +6 dB ceiling of the output. */
constexpr float outputCeiling = 1.9952623f;

/** How many samples of a render are not finite numbers or lie beyond the output's ceiling. */
int samplesBeyondTheCeiling (const Render& a)
{
    int count = 0;

    for (size_t i = 0; i < a.size(); ++i)
        for (const auto channel : { &Render::left, &Render::right })
            if (! (std::abs ((a.*channel)[i]) <= outputCeiling))
                ++count;

    return count;
}
} // namespace

// A host that changes its buffer size prepares again: the output must be that
// of an instance prepared only at the new size, whatever sizes came before.
TEST (HostPreparation, AnySequenceOfBlockSizesGivesTheOutputOfTheLastAlone)
{
    struct Case { int first, second; };

    for (const auto c : { Case { 12, 16 }, Case { 16, 12 }, Case { 4, 8 }, Case { 8, 4 }, Case { 500, 504 },
                          Case { 504, 500 }, Case { 1020, 1024 }, Case { 1024, 1020 }, Case { 64, 2048 }, Case { 2048, 64 } })
    {
        const auto name = juce::String (c.first) + " then " + juce::String (c.second);

        auto twice = repeatablePlugin (48000.0, c.first);
        auto once = repeatablePlugin (48000.0, c.second);
        ASSERT_TRUE (twice != nullptr && once != nullptr);

        twice->prepareToPlay (48000.0, c.first);
        twice->releaseResources();
        twice->prepareToPlay (48000.0, c.second);
        once->prepareToPlay (48000.0, c.second);

        const auto samples = 48000 / 4;
        EXPECT_EQ (firstDifference (run (*twice, c.second, samples, noiseAt), run (*once, c.second, samples, noiseAt)), juce::String())
            << name;
    }
}

// A host that stops, changes its buffer size or rate and starts again prepares
// again: nothing of the sound before may come back, in any line, ring or
// filter. The other instance went through the same preparations with silence,
// so that everything else (the smoothers, the delays' lengths) stands where it
// does in this one.
TEST (HostPreparation, APreparationLeavesNothingOfTheOldSound)
{
    struct Case { double firstRate; int firstBlock; double rate; int block; };

    for (const auto c : { Case { 48000.0, 512, 48000.0, 512 }, Case { 8000.0, 512, 48000.0, 512 },
                          Case { 48000.0, 512, 48000.0, 256 }, Case { 96000.0, 1024, 44100.0, 480 },
                          Case { 48000.0, 512, 8000.0, 512 } })
    {
        const auto name = juce::String (c.firstRate) + "/" + juce::String (c.firstBlock) + " then "
                          + juce::String (c.rate) + "/" + juce::String (c.block);

        // A second of noise fills every line and ring of the first preparation; the other hears silence.
        const auto preparedTwice = [&c] (bool noise)
        {
            auto plugin = repeatablePlugin (c.firstRate, c.firstBlock);
            plugin->prepareToPlay (c.firstRate, c.firstBlock);
            run (*plugin, c.firstBlock, static_cast<int64_t> (c.firstRate),
                 [noise] (int channel, int64_t i) { return noise ? noiseAt (channel, i) : 0.0f; });
            plugin->releaseResources();
            plugin->prepareToPlay (c.rate, c.block);
            return plugin;
        };

        auto heard = preparedTwice (true);
        auto silent = preparedTwice (false);

        // A tenth of a second of other noise, then silence: the tails must be the same.
        const auto burst = static_cast<int64_t> (0.1 * c.rate);
        const auto length = static_cast<int64_t> (5.1 * c.rate);
        const auto input = [burst] (int channel, int64_t i) { return i < burst ? noiseAt (channel + 2, i) : 0.0f; };
        const auto a = run (*heard, c.block, length, input);
        const auto b = run (*silent, c.block, length, input);

        EXPECT_EQ (firstDifference (a, b), juce::String())
            << name << ": differs by " << differenceDecibels (a, b, 0, (size_t) burst) << " dB in the first tenth of a second, by "
            << differenceDecibels (a, b, (size_t) (length - burst), (size_t) length) << " dB after five seconds";
    }
}

// A sample that is no number is silence to the reverb: it reaches neither the
// loop nor the output, and the output is that of a zero in its place.
TEST (HostInput, NonFiniteSamplesAreSilence)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();

    for (const auto bad : { nan, inf, -inf })
    {
        auto withBad = repeatablePlugin (48000.0, 512);
        auto withZero = repeatablePlugin (48000.0, 512);
        ASSERT_TRUE (withBad != nullptr && withZero != nullptr);
        withBad->prepareToPlay (48000.0, 512);
        withZero->prepareToPlay (48000.0, 512);

        // In the left channel at one sample, in both for a whole block later.
        const auto at = [] (int channel, int64_t i) { return (channel == 0 && i == 1000) || (i >= 9000 && i < 9512); };
        const auto length = 48000;
        const auto a = run (*withBad, 512, length, [&] (int c, int64_t i) { return at (c, i) ? bad : noiseAt (c, i); });
        const auto b = run (*withZero, 512, length, [&] (int c, int64_t i) { return at (c, i) ? 0.0f : noiseAt (c, i); });

        EXPECT_EQ (firstDifference (a, b), juce::String()) << bad;
    }
}

// Rings of a power-of-two length hold one sample fewer than that length of delay:
// at 16384 and 32768 Hz two seconds are exactly such a length.
TEST (HostDelays, TheLongestPredelayAndLoopDelayArriveOnTimeAtEveryRate)
{
    for (const auto rate : { 16384.0, 32768.0, 44100.0, 48000.0 })
    {
        juce::String error;
        auto plugin = HostedPlugin::create (rate, 512, error);
        ASSERT_NE (plugin, nullptr) << error;
        // Offline, so that no gap between blocks counts as a pause (see repeatablePlugin()).
        plugin->setNonRealtime (true);

        // The wet signal alone through a diffuser that passes it straight on, undamped.
        for (auto [name, normalised] : { std::pair { "Mod Depth", 0.0f }, std::pair { "Mix", 1.0f }, std::pair { "Shape", 1.0f },
                                         std::pair { "Low Gain", 1.0f }, std::pair { "Mid Gain", 1.0f }, std::pair { "High Gain", 1.0f },
                                         std::pair { "Delay Sync", 0.0f }, std::pair { "Delay Link", 0.0f } })
            findParameter (*plugin, name)->setValueNotifyingHost (normalised);

        struct Kind { const char* name; float predelay, delay, feedback; };

        for (const auto kind : { Kind { "predelay", 1.0f, 0.0f, 0.0f }, Kind { "loop delay", 0.0f, 1.0f, 1.0f } })
        {
            findParameter (*plugin, "Predelay")->setValueNotifyingHost (kind.predelay);
            findParameter (*plugin, "Delay")->setValueNotifyingHost (kind.delay);
            findParameter (*plugin, "Feedback")->setValueNotifyingHost (kind.feedback);
            plugin->prepareToPlay (rate, 512);

            // Silence while the delays settle on their lengths, then one impulse.
            const auto start = static_cast<int64_t> (0.5 * rate);
            const auto twoSeconds = static_cast<int64_t> (std::round (2.0 * rate));
            const auto out = run (*plugin, 512, start + twoSeconds + static_cast<int64_t> (0.2 * rate),
                                  [start] (int, int64_t i) { return i == start ? 1.0f : 0.0f; });

            // Arrivals: samples louder than the filters' tails.
            std::vector<int64_t> arrivals;
            for (size_t i = 0; i < out.size(); ++i)
                if (std::abs (out.left[i]) > 0.5f)
                    arrivals.push_back (static_cast<int64_t> (i) - start);

            const auto name = juce::String (kind.name) + " at " + juce::String (rate) + " Hz";
            ASSERT_FALSE (arrivals.empty()) << name;

            if (kind.feedback == 0.0f)
            {
                // The impulse once, two seconds late.
                EXPECT_EQ (arrivals.front(), twoSeconds) << name;
                EXPECT_EQ (arrivals.size(), 1u) << name;
            }
            else
            {
                // The impulse at once (predelay 0 is the shortest delay there is), then again
                // after two seconds of loop delay and the one sample the loop adds.
                ASSERT_EQ (arrivals.size(), 2u) << name;
                EXPECT_LE (arrivals[0], 1) << name;
                EXPECT_EQ (arrivals[1] - arrivals[0], twoSeconds + 1) << name;
            }

            plugin->releaseResources();
        }
    }
}

// A host that sets up a large room with a long inertia before it starts: the
// reverb starts at that size at once, as it would with no inertia at all.
TEST (HostPreparation, TheFirstBlockRunsAtTheSizeSetBeforeThePreparation)
{
    const auto render = [] (float inertia)
    {
        auto plugin = repeatablePlugin (48000.0, 512);

        for (auto [name, normalised] : { std::pair { "Distance", 0.8f }, std::pair { "Spread", 0.6f }, std::pair { "Stereo", 0.7f },
                                         std::pair { "Distance/Spread Link", 0.0f }, std::pair { "Shape", 0.9f },
                                         std::pair { "Inertia", inertia } })
            findParameter (*plugin, name)->setValueNotifyingHost (normalised);

        plugin->prepareToPlay (48000.0, 512);
        return run (*plugin, 512, 48000, noiseAt);
    };

    EXPECT_EQ (firstDifference (render (1.0f), render (0.0f)), juce::String());
}

// Offline the host renders as fast as the project lets it, and a heavy project
// renders slower than real time: a pause between its callbacks is no idle gap,
// and the bounce must be that of a fast render. Back in real time the switch
// itself clears nothing, while a real pause there still does. (Only the pause
// is timed: the test cannot say how soon after the switch its next block runs.)
TEST (HostOffline, ASlowBounceIsTheBounceOfAFastOne)
{
    struct Case { int block, pauseMilliseconds; };

    for (const auto c : { Case { 512, 200 }, Case { 8192, 400 } })
    {
        const auto name = juce::String (c.block) + "-sample blocks " + juce::String (c.pauseMilliseconds) + " ms apart";

        // A quarter of a second of noise, a tail rendered offline, then a block in real time.
        const int64_t noise = 12000, offline = 72000, length = offline + c.block;
        const auto input = [noise] (int channel, int64_t i) { return i < noise ? noiseAt (channel, i) : 0.0f; };

        // The paced render pauses before three blocks spread over the offline part, and before
        // the first real-time block, which follows the slow last offline block.
        const auto blocks = offline / c.block;
        const auto pausedBefore = [&] (int64_t start)
        {
            const auto index = start / c.block;
            return index == blocks + (offline % c.block != 0 ? 1 : 0) || (index > 0 && index < blocks && index % (blocks / 4) == 0);
        };

        const auto render = [&] (bool paced, juce::AudioPluginInstance& plugin)
        {
            plugin.setNonRealtime (true);
            plugin.prepareToPlay (48000.0, c.block);

            return run (plugin, c.block, length, input, [&] (int64_t start) {
                if (start >= offline)
                    plugin.setNonRealtime (false);

                if (paced && pausedBefore (start))
                    juce::Thread::sleep (c.pauseMilliseconds);
            });
        };

        auto slow = repeatablePlugin (48000.0, c.block);
        auto fast = repeatablePlugin (48000.0, c.block);
        ASSERT_TRUE (slow != nullptr && fast != nullptr);

        const auto a = render (true, *slow);
        const auto b = render (false, *fast);

        const auto tail = [&] (const Render& r) { return energyOf (r, (size_t) noise, r.size()); };
        EXPECT_EQ (firstDifference (a, b), juce::String())
            << name << ": the tail is " << 10.0 * std::log10 (tail (a) / tail (b)) << " dB against the fast render";

        // The real-time block still rings; a pause in real time, longer than any block lasts, clears.
        const auto ringing = energyOf (b, b.size() - 512, b.size());
        EXPECT_GT (ringing, 1.0e-4) << name;
        juce::Thread::sleep (1000);
        EXPECT_LT (energyOf (run (*slow, 512, 512, [] (int, int64_t) { return 0.0f; }), 0, 512), 1.0e-2 * ringing) << name;
    }
}

// A faulty plug-in upstream may send noise at any finite level. What comes out
// is finite and within the +6 dB ceiling, even from a loop that never decays,
// and once its tail has died away normal input plays as in an instance that
// never heard it.
TEST (HostInput, HugeFiniteInputGivesFiniteOutputWithinTheCeiling)
{
    struct Settings { const char* name; float feedback, infinite; };

    for (const auto settings : { Settings { "default settings", 0.0f, 0.0f }, Settings { "Feedback 100 % and Infinite", 1.0f, 1.0f } })
    {
        for (const auto scale : { 1.0e37f, 3.0e38f, std::numeric_limits<float>::max() })
        {
            const auto name = juce::String (settings.name) + ", noise times " + juce::String (scale);

            juce::String error;
            auto plugin = HostedPlugin::create (48000.0, 512, error);
            auto reference = HostedPlugin::create (48000.0, 512, error);
            ASSERT_TRUE (plugin != nullptr && reference != nullptr) << error;

            // Without modulation, so that the two instances agree sample for sample, and offline (see
            // repeatablePlugin()).
            for (auto* p : { plugin.get(), reference.get() })
            {
                p->setNonRealtime (true);
                setParameters (*p, { { "Mod Depth", 0.0f }, { "Feedback", settings.feedback }, { "Infinite", settings.infinite } });
                p->prepareToPlay (48000.0, 512);
            }

            // Two seconds of the noise; the reference hears silence.
            const auto huge = run (*plugin, 512, 96000, [scale] (int channel, int64_t i) {
                return static_cast<float> (2.0 * static_cast<double> (noiseAt (channel, i)) * static_cast<double> (scale));
            });
            run (*reference, 512, 96000, [] (int, int64_t) { return 0.0f; });

            EXPECT_EQ (samplesBeyondTheCeiling (huge), 0) << name << ": of " << 2 * huge.size() << " samples";

            // Back to the default loop. The tail of the held input, which a loop that never
            // decays built up further, dies away as any tail does, if from far louder than
            // music: then normal noise plays as if nothing had happened.
            for (auto* p : { plugin.get(), reference.get() })
                setParameters (*p, { { "Feedback", 0.0f }, { "Infinite", 0.0f } });

            const int64_t silence = 30 * 48000, length = silence + 48000;
            const auto afterwards = [silence] (int channel, int64_t i) { return i < silence ? 0.0f : noiseAt (channel, i); };
            const auto a = run (*plugin, 512, length, afterwards);
            const auto b = run (*reference, 512, length, afterwards);

            EXPECT_EQ (samplesBeyondTheCeiling (a), 0) << name;
            EXPECT_LT (differenceDecibels (a, b, (size_t) silence, (size_t) length), -100.0) << name;
        }
    }
}

// The input's limit lies far above any real level, yet low enough that nothing
// in the engine can overflow: at every stage count and either end of the shape,
// with the shortest loop and a loop gain of one, seconds of input at the limit
// (the largest float, in random signs, and as a 10 Hz square that the loop
// integrates where the diffuser passes it straight on) come out finite and
// within the ceiling.
TEST (HostInput, InputAtTheLimitCannotOverflowALoopThatNeverDecays)
{
    juce::String error;
    auto plugin = HostedPlugin::create (48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;

    setParameters (*plugin, { { "Feedback", 1.0f }, { "Infinite", 1.0f }, { "Mix", 1.0f }, { "Delay", 0.0f }, { "Predelay", 0.0f },
                              { "Distance", 0.0f }, { "Low Gain", 1.0f }, { "Mid Gain", 1.0f }, { "High Gain", 1.0f } });

    auto* stages = findParameter (*plugin, "Stages");
    auto* shape = findParameter (*plugin, "Shape");
    ASSERT_TRUE (stages != nullptr && shape != nullptr);

    const auto largest = std::numeric_limits<float>::max();

    const std::function<float (int, int64_t)> inputs[] {
        [largest] (int channel, int64_t i) { return noiseAt (channel, i) < 0.0f ? -largest : largest; },
        [largest] (int, int64_t i) { return (i / 2400) % 2 == 0 ? largest : -largest; },
    };

    for (int count = 1; count <= 24; ++count)
    {
        for (const auto shapeValue : { 0.0f, 1.0f })
        {
            for (size_t kind = 0; kind < std::size (inputs); ++kind)
            {
                stages->setValueNotifyingHost (static_cast<float> (count - 1) / 23.0f);
                shape->setValueNotifyingHost (shapeValue);
                plugin->prepareToPlay (48000.0, 512);

                const auto out = run (*plugin, 512, 3 * 48000, inputs[kind]);

                EXPECT_EQ (samplesBeyondTheCeiling (out), 0) << count << " stages, shape " << shapeValue << ", input " << kind;
                plugin->releaseResources();
            }
        }
    }
}

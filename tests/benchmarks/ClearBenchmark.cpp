// What a clear of the reverb costs the callback it lands in, and the callbacks
// after it: 64-sample blocks, the shortest a demanding host asks for. At 96 kHz
// a 64-sample block leaves 0.67 ms.

#include "processor/VerbAudioProcessor.h"
#include "support/ProcessorProbe.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace
{
constexpr int blockSize = 64;

struct ClearRig
{
    explicit ClearRig (double rate) : sampleRate (rate), buffer (2, blockSize)
    {
        ProcessorProbe::setMillisecondClock (processor, &clock);
        processor.prepareToPlay (sampleRate, blockSize);

        // A second of noise, so that every line and ring holds sound.
        for (int i = 0; i < static_cast<int> (sampleRate) / blockSize; ++i)
            process();
    }

    void process()
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));

        now += 1;
        processor.processBlock (buffer, midi);
    }

    static juce::uint32 clock() { return now; }
    static inline juce::uint32 now = 1000;

    double sampleRate;
    VerbAudioProcessor processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    juce::Random random { 7 };
};

enum class Trigger
{
    reset,   // a preset load or a host reset request
    idleGap  // the host stopped feeding us for a while
};

void requestClear (ClearRig& rig, Trigger trigger)
{
    if (trigger == Trigger::reset)
        rig.processor.dspResetPending = true;
    else
        ClearRig::now += 1000;
}

/** The callback a clear lands in. */
void clearingCallback (benchmark::State& state, Trigger trigger)
{
    ClearRig rig (static_cast<double> (state.range (0)));

    for (auto _ : state)
    {
        requestClear (rig, trigger);
        rig.process();
        benchmark::DoNotOptimize (rig.buffer.getReadPointer (0));
    }

    state.counters["budgetUs"] = 1.0e6 * blockSize / rig.sampleRate;
}

/** The slowest and the mean callback over the quarter second that starts with a
    clear. Each block's time is the best of all iterations, so that a moment the
    machine spent elsewhere does not pass for the block's own cost. */
void callbacksAfterClear (benchmark::State& state, Trigger trigger)
{
    ClearRig rig (static_cast<double> (state.range (0)));
    const auto blocks = static_cast<size_t> (0.25 * rig.sampleRate) / blockSize;
    std::vector<double> best (blocks, 1.0e9);

    for (auto _ : state)
    {
        requestClear (rig, trigger);

        for (auto& time : best)
        {
            const auto start = std::chrono::steady_clock::now();
            rig.process();
            time = std::min (time, std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
        }
    }

    double total = 0.0;
    for (const auto time : best)
        total += time;

    state.counters["worstUs"] = 1.0e6 * *std::max_element (best.begin(), best.end());
    state.counters["meanUs"] = 1.0e6 * total / static_cast<double> (blocks);
    state.counters["budgetUs"] = 1.0e6 * blockSize / rig.sampleRate;
}
} // namespace

BENCHMARK_CAPTURE (clearingCallback, reset, Trigger::reset)->Arg (48000)->Arg (96000)->Arg (192000)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (clearingCallback, idleGap, Trigger::idleGap)->Arg (48000)->Arg (96000)->Arg (192000)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (callbacksAfterClear, reset, Trigger::reset)->Arg (48000)->Arg (96000)->Arg (192000)->Unit (benchmark::kMillisecond)->Iterations (20);

// Speed of the whole processor with the full reverb engine, on one core.
// "realtime" is seconds of audio processed per second of processing time.

#include "processor/VerbAudioProcessor.h"

#include "support/BenchmarkEngineSettings.h"
#include "support/HeapInUse.h"
#include "support/ProcessorProbe.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

#if defined(__GLIBC__)
using sylvane::test::heapInUse;
#endif
constexpr double sampleRate = 48000.0;

struct Rig
{
    explicit Rig (int blockSize, double rate = sampleRate)
        : buffer (2, blockSize)
    {
        // All 24 stages active with modulation on, and a long feedback tail.
        for (const auto& [identifier, value] : sylvane::test::benchmarkParameterValues())
        {
            auto* parameter = processor.parameterManager.valueTreeState.getParameter (identifier);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }

        ProcessorProbe::setMillisecondClock (processor, &clock);
        processor.prepareToPlay (rate, blockSize);
    }

    void fillNoise (float level)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, level * (random.nextFloat() * 2.0f - 1.0f));
    }

    void process()
    {
        now += 5;
        processor.processBlock (buffer, midi);
    }

    // The idle clear must not fire between benchmark iterations.
    static juce::uint32 clock() { return now; }
    static inline juce::uint32 now = 1000;

    VerbAudioProcessor processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    juce::Random random { 42 };
};

void reportRealtime (benchmark::State& state, int blockSize)
{
    const auto audioSeconds = static_cast<double> (state.iterations()) * blockSize / sampleRate;
    state.counters["realtime"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    state.SetItemsProcessed (state.iterations() * blockSize);
}

/** Noise in, 512-sample blocks: the everyday case. */
void processBlockNoise (benchmark::State& state)
{
    const auto blockSize = static_cast<int> (state.range (0));
    Rig rig (blockSize);

    // Ten seconds first, so that the size glides from the default preset's values are over.
    for (int i = 0; i < static_cast<int> (10.0 * sampleRate) / blockSize; ++i)
    {
        rig.fillNoise (0.5f);
        rig.process();
    }

    for (auto _ : state)
    {
        state.PauseTiming();
        rig.fillNoise (0.5f);
        state.ResumeTiming();
        rig.process();
        benchmark::DoNotOptimize (rig.buffer.getReadPointer (0));
    }

    reportRealtime (state, blockSize);
}

/** A loud burst, then a long silent input: the decaying tail must not slow
    down as its values get tiny (no denormal arithmetic). */
void processBlockSilentTail (benchmark::State& state)
{
    const int blockSize = 512;
    Rig rig (blockSize);

    for (int i = 0; i < static_cast<int> (10.0 * sampleRate) / blockSize; ++i)
    {
        rig.fillNoise (1.0f);
        rig.process();
    }

    // Skip ahead into the far tail first.
    const auto skipBlocks = static_cast<int> (static_cast<double> (state.range (0)) * sampleRate / blockSize);
    for (int i = 0; i < skipBlocks; ++i)
    {
        rig.buffer.clear();
        rig.process();
    }

    for (auto _ : state)
    {
        rig.buffer.clear();
        rig.process();
        benchmark::DoNotOptimize (rig.buffer.getReadPointer (0));
    }

    reportRealtime (state, blockSize);
}

/** Bytes held by the engine's lines and rings at a sample rate. */
void engineMemory (benchmark::State& state)
{
    const auto rate = static_cast<double> (state.range (0));
    Rig rig (512, rate);

    for (auto _ : state)
        benchmark::DoNotOptimize (EngineProbe::memoryBytes (ProcessorProbe::engine (rig.processor)));

    state.counters["engineMiB"] = static_cast<double> (EngineProbe::memoryBytes (ProcessorProbe::engine (rig.processor))) / (1024.0 * 1024.0);
    state.counters["processorObjectKiB"] = static_cast<double> (sizeof (VerbAudioProcessor)) / 1024.0;
}

/** Heap one more processor takes once prepared at a sample rate (glibc's count
    of bytes in use), after a first one has made whatever is shared. */
void instanceHeap (benchmark::State& state)
{
#if defined(__GLIBC__)
    const auto rate = static_cast<double> (state.range (0));
    Rig first (512, rate);
    double bytes = 0.0;

    for (auto _ : state)
    {
        const auto before = heapInUse();
        auto second = std::make_unique<Rig> (512, rate);
        bytes = heapInUse() - before;
        benchmark::DoNotOptimize (second.get());
    }

    state.counters["heapMiB"] = bytes / (1024.0 * 1024.0);
#else
    state.SkipWithError ("heap counting needs glibc");
#endif
}
} // namespace

BENCHMARK (instanceHeap)->Arg (48000)->Arg (96000)->Iterations (1);
BENCHMARK (processBlockNoise)->Arg (512)->Unit (benchmark::kMicrosecond);
BENCHMARK (processBlockNoise)->Arg (32)->Arg (64)->Arg (128)->Arg (256)->Arg (1024)->Arg (4096)->Unit (benchmark::kMicrosecond);
BENCHMARK (processBlockSilentTail)->Arg (0)->Arg (60)->Arg (600)->Unit (benchmark::kMicrosecond);
BENCHMARK (engineMemory)->Arg (44100)->Arg (48000)->Arg (96000)->Arg (192000)->Iterations (1);

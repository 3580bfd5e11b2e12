// Cost of the engine's per-sample pieces on their own, for profiling.

#include "processor/engine/ReverbEngine.h"
#include "product/parameters/ParameterRanges.h"
#include "support/BenchmarkEngineSettings.h"
#include "support/EngineProbe.h"

#include <benchmark/benchmark.h>

namespace
{
/** The diffuser as the engine runs it at the benchmark's settings, 48 kHz. */
void prepareDiffuser (Diffuser& d)
{
    // The engine benchmark below reads this same settings struct, so the diffuser here and the
    // engine there run one configuration.
    const auto s = sylvane::test::benchmarkEngineSettings();
    constexpr double sampleRate = 48000.0;
    // The delay room is sized for the top of the distance range, not for the benchmark's own
    // distance, which is set further down.
    d.prepare (sampleRate, parameterRanges::distance.end);
    // The smoother step count is the one the engine derives for 48 kHz, so the modulation ramps
    // here last as long as they do inside the engine.
    d.resetModulationSmoothers (ReverbEngine::smootherStepsFor (sampleRate), s.modRate, s.modDepth);
    d.beginReset (DiffuserSettings { s.stages, s.shape, s.modRate, s.modDepth, s.distance, s.spread, s.stereo });
    d.setModulationTargets (s.modRate, s.modDepth);
    d.setSizeValues (s.distance, s.spread, s.stereo);
    d.setInertia (s.inertia);
    d.setStageTargets (s.stages, s.shape);
}

void diffuserAdvance (benchmark::State& state)
{
    Diffuser d;
    prepareDiffuser (d);

    // As the plug-in's callback runs: denormals flushed.
    const juce::ScopedNoDenormals noDenormals;

    for (auto _ : state)
    {
        // Each iteration advances the diffuser by one step, so the items/s counter reads as
        // samples per second.
        d.advance (1.0f);
        // Nothing reads what advance changed, and the clobber keeps the compiler from dropping the
        // call.
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations());
}

void diffuserAdvanceAndChain (benchmark::State& state)
{
    Diffuser d;
    prepareDiffuser (d);
    juce::Random random (1);
    float l = 0.0f, r = 0.0f;

    // As the plug-in's callback runs: denormals flushed.
    const juce::ScopedNoDenormals noDenormals;

    for (auto _ : state)
    {
        // Each channel is its previous value halved plus fresh noise in [-0.5, 0.5), which keeps
        // the input bounded and never constant.
        l = l * 0.5f + random.nextFloat() - 0.5f;
        r = r * 0.5f - random.nextFloat() + 0.5f;
        d.advance (1.0f);
        d.process (l, r);
        benchmark::DoNotOptimize (l);
    }

    state.SetItemsProcessed (state.iterations());
}

void engineSample (benchmark::State& state)
{
    std::atomic<float> tempo { 120.0f };
    ReverbEngine engine (tempo);
    const auto s = sylvane::test::benchmarkEngineSettings();
    engine.prepare (48000.0, s);
    // The block update runs once, before timing, so only the per-sample path is measured.
    engine.updateBlock (s);
    juce::Random random (1);
    float l = 0.0f, r = 0.0f;

    // As the plug-in's callback runs: denormals flushed.
    const juce::ScopedNoDenormals noDenormals;

    for (auto _ : state)
    {
        // Each channel gets new noise in [-0.5, 0.5) every sample, and the results go to l and r.
        EngineProbe::processSample (engine, random.nextFloat() - 0.5f, random.nextFloat() - 0.5f, 1.0f, l, r);
        benchmark::DoNotOptimize (l);
        benchmark::DoNotOptimize (r);
    }

    state.SetItemsProcessed (state.iterations());
}
} // namespace

BENCHMARK (diffuserAdvance);
BENCHMARK (diffuserAdvanceAndChain);
BENCHMARK (engineSample);

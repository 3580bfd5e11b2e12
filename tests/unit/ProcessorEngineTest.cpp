// The engine as the processor drives it: its parameters, its freeze switch and the host's tempo
// reaching the engine.

#include "support/DiffuserProbe.h"
#include "support/EngineProbe.h"
#include "support/PresetTestSupport.h"
#include "support/ProcessorHarness.h"
#include "support/ProcessorProbe.h"
#include "support/SignalMeasures.h"

#include <gtest/gtest.h>

#include <vector>

using sylvane::test::bandEnergies;
using sylvane::test::noise;
using sylvane::test::ProcessorHarness;

TEST (ProcessorEngine, FreezeHoldsLevelAndSpectrumAndStopsTheModulators)
{
    ProcessorHarness h;
    using sylvane::test::setPlainValue;
    setPlainValue (h.processor, "mix", 1.0f);
    setPlainValue (h.processor, "fb", 0.5f);
    setPlainValue (h.processor, "hiGain", 0.3f); // damping that a frozen sound must not go on applying
    setPlainValue (h.processor, "distance", 0.3f); // short passes through the loop
    setPlainValue (h.processor, "sizeLink", 1.0f);
    setPlainValue (h.processor, "inf", 0.0f);
    setPlainValue (h.processor, "freeze", 0.0f);
    h.processor.prepareToPlay (h.sampleRate, h.blockSize);

    juce::Random random (8);
    const auto noiseIn = [&] (int, int) { return 0.5f * noise (random); };

    for (int b = 0; b < 3 * 94; ++b)
        h.run (noiseIn);

    setPlainValue (h.processor, "freeze", 1.0f);

    std::vector<float> out;
    for (int b = 0; b < 94 * 8; ++b)
    {
        h.run (noiseIn);
        for (int i = 0; i < h.blockSize; ++i)
            out.push_back (h.buffer.getSample (0, i));
    }

    const auto phase = DiffuserProbe::getPhase (EngineProbe::diffuser (ProcessorProbe::engine (h.processor)), 3);
    h.run (noiseIn);
    EXPECT_EQ (DiffuserProbe::getPhase (EngineProbe::diffuser (ProcessorProbe::engine (h.processor)), 3), phase) << "modulators stand still";

    // Windows of several passes through the loop, once the gate has closed.
    const auto early = bandEnergies (out, 48000, 3 * 48000);
    const auto late = bandEnergies (out, 6 * 48000, 8 * 48000);
    EXPECT_NEAR (late.first / early.first, 1.0, 0.25);
    EXPECT_NEAR (late.second / early.second, 1.0, 0.25);
    EXPECT_GT (early.second, 1.0e-3);
}

TEST (ProcessorEngine, DelayParametersReachTheTempoAndTheSyncSwitch)
{
    ProcessorHarness h;
    const auto& set = h.processor.parameterManager.getParameterSet<ParameterSet>();

    for (const auto* sync : { set.predly.traits.sync.delaySync, set.dly.traits.sync.delaySync })
    {
        ASSERT_NE (sync, nullptr);
        EXPECT_EQ (sync->tempoSource, &h.processor.hostTempo);
        EXPECT_EQ (sync->syncSwitch, &set.dlySync);
    }

    // Synced at a stopped tempo: the predelay still comes out finite and inside its range.
    using sylvane::test::setPlainValue;
    setPlainValue (h.processor, "dlySync", 1.0f);
    setPlainValue (h.processor, "predly", 0.0f);
    sylvane::test::ScriptedPlayHead head;
    head.position.setBpm (0.0);
    h.processor.setPlayHead (&head);
    h.runSilence();
    EXPECT_EQ (EngineProbe::seconds (EngineProbe::predelay (ProcessorProbe::engine (h.processor))), 0.0f);
    h.processor.setPlayHead (nullptr);
}

#pragma once

#include "processor/VerbAudioProcessor.h"
#include "support/EngineProbe.h"

/** What the tests reach of the processor beyond its public interface: its engine, a clock of their own for the
    idle test, and the seed of the modulators' start phases (the processor names this struct its friend). */
struct ProcessorProbe
{
    using MillisecondClock = VerbAudioProcessor::MillisecondClock;

    static const ReverbEngine& engine (const VerbAudioProcessor& p) noexcept { return p.engine; }
    static void setMillisecondClock (VerbAudioProcessor& p, MillisecondClock clock) noexcept { p.millisecondClock = clock; }

    /** Seeds the engine's generator of modulator start phases, so that a render can be repeated. */
    static void seedModulatorPhases (VerbAudioProcessor& p, juce::int64 seed) noexcept { EngineProbe::seedModulatorPhases (p.engine, seed); }
};

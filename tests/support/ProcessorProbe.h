#pragma once

#include "framework/parameters/ScopedThreadMark.h"
#include "processor/VerbAudioProcessor.h"
#include "support/EngineProbe.h"

#include <memory>

/** What the tests reach of the processor beyond its public interface: its engine, a clock of their own for the
    idle test, the seed of the modulators' start phases and the mark of the thread inside processBlock (the processor
    names this struct its friend). */
struct ProcessorProbe
{
    using MillisecondClock = VerbAudioProcessor::MillisecondClock;

    static const ReverbEngine& engine (const VerbAudioProcessor& p) noexcept { return p.engine; }
    static void setMillisecondClock (VerbAudioProcessor& p, MillisecondClock clock) noexcept { p.millisecondClock = clock; }

    /** Marks the calling thread as inside processBlock, as the audio thread is while it processes a block. */
    static std::unique_ptr<tovik::ScopedThreadMark> insideProcessBlock (VerbAudioProcessor& p)
    {
        return std::make_unique<tovik::ScopedThreadMark> (p.processingThread);
    }

    /** Seeds the engine's generator of modulator start phases, so that a render can be repeated. */
    static void seedModulatorPhases (VerbAudioProcessor& p, juce::int64 seed) noexcept { EngineProbe::seedModulatorPhases (p.engine, seed); }
};

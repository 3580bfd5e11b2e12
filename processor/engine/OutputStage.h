#pragma once

#include "processor/engine/FloatLanes.h"
#include "processor/engine/LevelSource.h"
#include "processor/engine/MeterLanes.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>

//==============================================================================
/**
    The end of the signal chain: dry/wet mix, DC blocker, output gain and the
    hard clip at +6 dB, and the level meters of the dry input and the final
    output. Runs at the engine's guarded sample rate (the processor prepares
    it with ReverbEngine::usableSampleRate()), so that no rate a host hands
    over (0, negative, NaN, absurdly high) reaches a smoother, the blocker or
    a meter.

    Audio thread: setTargets(), beginBlock(), process(), endBlock(). Message
    thread: prepare().
*/
class OutputStage
{
public:
    /** The meters write into these two sources (owned by the processor, read by the editor). */
    OutputStage (tovik::LevelSource& inputLevels, tovik::LevelSource& outputLevels) noexcept;

    /** Takes the parameters' values without any ramp (construction). */
    void jumpTo (float mix, float outGain) noexcept;

    /** Ramp lengths, jumps, the blocker's coefficient and state, the meters.
        sampleRate is one the engine runs at (ReverbEngine::usableSampleRate()). */
    void prepare (double sampleRate, float mix, float outGain) noexcept;

    /** Block update of the mix and output-gain targets. */
    void setTargets (float mix, float outGain) noexcept;

    /** At a block's start, after setTargets(): finds whether the smoothers stand
        still, restarts a blocker state that is no number, and does the meters'
        bookkeeping (reset requests, time stamps); returns the meters' running
        values for the block's samples. */
    [[nodiscard]] MeterLanes beginBlock() noexcept;

    /** One sample: dry pair and wet pair in, output pair out, each in lanes 0
        (left) and 1 (right); meters the dry and the output pair. */
    template <bool steady = false>
    [[nodiscard]] lanes::Floats process (lanes::Floats dry, lanes::Floats wet, MeterLanes& meters) noexcept
    {
        // The smoothers stand at their targets while settled: their gains were made once for the block.
        auto gains = settledGains;

        if (! steady && ! settled)
            gains = gainsFor (mixSmoother.getNextValue(), outputGainSmoother.getNextValue());

        // Both channels at once, left in lane 0 and right in lane 1: the same
        // operations in the same order as one channel at a time.
        const lanes::Floats y = gains.wet * wet + gains.dry * dry;

        const lanes::Floats state = lanes::load (dcState.data());
        const lanes::Floats o = gains.out * (y - state);
        lanes::store (dcState.data(), dcCoefficients * state + dcComplements * y);

        // As std::clamp: a NaN passes through (min and max give their second operand then, as minps and maxps do).
        const lanes::Floats out = lanes::max (clipBounds[1], lanes::min (clipBounds[0], o));

        // Each channel's samples reach its meter in order; the input's may wait
        // until the output's are known.
        meters.push (dry, out);
        return out;
    }

    /** Neither smoother moves this block (found by beginBlock()). steady of
        process(): this held at the block's start, and the check is left out. */
    [[nodiscard]] bool isSettled() const noexcept { return settled; }

    /** Publishes the meters' values at a block's end. */
    void endBlock (const MeterLanes& meters) noexcept;

    /** +6 dB: the hard ceiling of the output. */
    static constexpr float ceiling = 1.9952623f;

private:
    tovik::LevelSource& inputLevelSource;
    tovik::LevelSource& outputLevelSource;

    juce::SmoothedValue<float> mixSmoother;
    juce::SmoothedValue<float> outputGainSmoother;
    // Wet, dry and output gain, each in all four lanes.
    struct Gains
    {
        lanes::Floats wet, dry, out;
    };

    static Gains gainsFor (float mix, float outGain) noexcept
    {
        return { lanes::broadcast (2.0f * std::min (mix, 0.5f)), lanes::broadcast (2.0f * std::min (1.0f - mix, 0.5f)),
                 lanes::broadcast (outGain) };
    }

    // The clip's bounds, ceiling and -ceiling, in all four lanes. Defined out of
    // line: a constant seen here would be rebuilt from one float at every sample.
    static const lanes::Floats clipBounds[2];

    // Left and right in lanes 0 and 1; lanes 2 and 3 see only zeros and stay 0.
    alignas (16) std::array<float, 4> dcState {};
    lanes::Floats dcCoefficients = lanes::zero(), dcComplements = lanes::broadcast (1.0f);

    // Set by beginBlock() when neither smoother moves: the block's samples then
    // take these gains instead of asking the smoothers.
    bool settled = false;
    Gains settledGains {};
};

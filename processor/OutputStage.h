#pragma once

#include "processor/LevelSource.h"
#include "processor/MeterLanes.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

//==============================================================================
/**
    The end of the signal chain: dry/wet mix, DC blocker, output gain and the
    hard clip at +6 dB, and the level meters of the dry input and the final
    output. Runs at the engine's guarded sample rate, so that no rate a host
    hands over (0, negative, NaN, absurdly high) reaches a smoother, the blocker
    or a meter.

    Audio thread: setTargets(), beginBlock(), process(), endBlock(). Message
    thread: prepare().
*/
class OutputStage
{
public:
    /** The meters write into these two sources (owned by the processor, read by the editor). */
    OutputStage (tovik::LevelSource& inputLevels, tovik::LevelSource& outputLevels) noexcept;

    /** Takes the parameters' values without any ramp (construction). */
    void setInitialValues (float mix, float outGain) noexcept;

    /** Ramp lengths, jumps, the blocker's coefficient and state, the meters, at
        the guarded rate of sampleRate. Allocates the meters' channels the first time. */
    void prepare (double sampleRate, float mix, float outGain);

    /** Block update of the mix and output-gain targets. */
    void setTargets (float mix, float outGain) noexcept;

    /** Meter bookkeeping at a block's start (reset requests, time stamps); returns
        the meters' running values for the block's samples. */
    [[nodiscard]] MeterLanes beginBlock() noexcept;

    /** One sample: dry pair x and wet pair w in, output pair out; meters both. */
    void process (float xL, float xR, float wL, float wR, MeterLanes& meters, float& outL, float& outR) noexcept
    {
        const auto m = mixSmoother.getNextValue();
        const auto wetGain = 2.0f * std::min (m, 0.5f);
        const auto dryGain = 2.0f * std::min (1.0f - m, 0.5f);
        const auto gain = outputGainSmoother.getNextValue();

        const float wet[2] { wL, wR };
        const float dry[2] { xL, xR };
        float out[2];

        for (int c = 0; c < 2; ++c)
        {
            const auto y = wetGain * wet[c] + dryGain * dry[c];
            const auto o = gain * (y - dcState[c]);
            dcState[c] = dcCoefficient * dcState[c] + (1.0f - dcCoefficient) * y;
            out[c] = std::clamp (o, -ceiling, ceiling);
        }

        // Each channel's samples reach its meter in order; the input's may wait
        // until the output's are known.
        meters.push (xL, xR, out[0], out[1]);

        outL = out[0];
        outR = out[1];
    }

    /** Publishes the meters' values at a block's end. */
    void endBlock (const MeterLanes& meters) noexcept;

    /** +6 dB: the hard ceiling of the output. */
    static constexpr float ceiling = 1.9952623f;

    [[nodiscard]] float getDcCoefficient() const noexcept { return dcCoefficient; }

private:
    tovik::LevelSource& inputLevelSource;
    tovik::LevelSource& outputLevelSource;

    juce::SmoothedValue<float> mixSmoother;
    juce::SmoothedValue<float> outputGainSmoother;
    float dcState[2] {};
    float dcCoefficient = 0.0f;
};

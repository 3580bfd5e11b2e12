#pragma once

#include "processor/engine/FloatLanes.h"
#include "processor/engine/LevelSource.h"

#include <cstdint>

/** The level meters' arithmetic: the four meter channels of a block (input left
    and right, output left and right) in the lanes of a vector, one
    branch-free step per sample. Loaded from the two level sources at a block's
    start, published back at its end: a meter reads at display rate, so it
    cannot tell the difference, and the audio thread saves an atomic load and
    store of every value per sample.

    Per lane, for an amplitude x (|sample|):
    - maximum: the largest x since the last reset;
    - level: jumps up to a louder x with the attack coefficient and falls with
      the release coefficient: level = (level - x) * coefficient + x;
    - peak: x at or above the peak takes it and restarts the hold; below it the
      hold counts down, and once it has run out the peak falls by the release
      coefficient per sample.
*/
class MeterLanes
{
public:
    MeterLanes (const tovik::LevelSource& input, const tovik::LevelSource& output) noexcept
    {
        const tovik::LevelSource::Running r[4] { input.read (0), input.read (1), output.read (0), output.read (1) };
        alignas (16) float peaks[4] { r[0].peak, r[1].peak, r[2].peak, r[3].peak };
        alignas (16) float levels[4] { r[0].level, r[1].level, r[2].level, r[3].level };
        alignas (16) float maxima[4] { r[0].maximum, r[1].maximum, r[2].maximum, r[3].maximum };
        alignas (16) int32_t countdowns[4] { r[0].holdCountdown, r[1].holdCountdown, r[2].holdCountdown, r[3].holdCountdown };
        peak = lanes::load (peaks);
        level = lanes::load (levels);
        maximum = lanes::load (maxima);
        countdown = lanes::load (countdowns);

        const auto relaxed = std::memory_order_relaxed;
        const float inRelease = input.releaseCoefficient.load (relaxed), outRelease = output.releaseCoefficient.load (relaxed);
        const float inAttack = input.attackCoefficient.load (relaxed), outAttack = output.attackCoefficient.load (relaxed);
        const int32_t inHold = input.holdLength.load (relaxed), outHold = output.holdLength.load (relaxed);
        alignas (16) float releases[4] { inRelease, inRelease, outRelease, outRelease };
        alignas (16) float attacks[4] { inAttack, inAttack, outAttack, outAttack };
        alignas (16) int32_t holds[4] { inHold, inHold, outHold, outHold };
        release = lanes::load (releases);
        attack = lanes::load (attacks);
        hold = lanes::load (holds);
    }

    /** One sample of the four channels: the input pair and the output pair in lanes 0 and 1 of each. */
    void push (lanes::Floats inputPair, lanes::Floats outputPair) noexcept
    {
        const auto amplitude = lanes::abs (lanes::lowHalves (inputPair, outputPair));

        // As maxps: the first operand only when it is greater, amplitude > maximum.
        maximum = lanes::max (amplitude, maximum);

        // The attack coefficient where rising, else the release one.
        const auto coefficient = lanes::select (amplitude > level, attack, release);
        level = (level - amplitude) * coefficient + amplitude;

        // At or above the peak: take it and restart the hold. Below: count the hold
        // down, and once it has run out (countdown <= 0) let the peak fall.
        const auto atPeak = amplitude >= peak;
        const auto holding = countdown > lanes::broadcast (int32_t { 0 });
        const auto below = lanes::select (lanes::asFloatMask (holding), peak, peak * release);
        peak = lanes::select (atPeak, amplitude, below);
        countdown = lanes::select (lanes::asIntMask (atPeak), hold, countdown - lanes::broadcast (int32_t { 1 }));
    }

    /** Writes the four channels back: lanes 0 and 1 to the input source, 2 and 3 to the output source. */
    void publish (tovik::LevelSource& input, tovik::LevelSource& output) const noexcept
    {
        alignas (16) float peaks[4], levels[4], maxima[4];
        alignas (16) int32_t countdowns[4];
        lanes::store (peaks, peak);
        lanes::store (levels, level);
        lanes::store (maxima, maximum);
        lanes::store (countdowns, countdown);

        for (int c = 0; c < 4; ++c)
            (c < 2 ? input : output).publish (c % 2, { peaks[c], levels[c], maxima[c], countdowns[c] });
    }

private:
    lanes::Floats peak, level, maximum, attack, release;
    lanes::Ints countdown, hold;
};

#pragma once

#include "processor/LevelSource.h"

#include <cstdint>
#include <emmintrin.h>

/** The level meters' arithmetic: the four meter channels of a block (input left
    and right, output left and right) in the lanes of SSE vectors, one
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
        peak = _mm_setr_ps (r[0].peak, r[1].peak, r[2].peak, r[3].peak);
        level = _mm_setr_ps (r[0].level, r[1].level, r[2].level, r[3].level);
        maximum = _mm_setr_ps (r[0].maximum, r[1].maximum, r[2].maximum, r[3].maximum);
        countdown = _mm_setr_epi32 (r[0].holdCountdown, r[1].holdCountdown, r[2].holdCountdown, r[3].holdCountdown);
        const auto relaxed = std::memory_order_relaxed;
        const float inRelease = input.releaseCoefficient.load (relaxed), outRelease = output.releaseCoefficient.load (relaxed);
        const float inAttack = input.attackCoefficient.load (relaxed), outAttack = output.attackCoefficient.load (relaxed);
        const int inHold = input.holdLength.load (relaxed), outHold = output.holdLength.load (relaxed);
        release = _mm_setr_ps (inRelease, inRelease, outRelease, outRelease);
        const __m128 attack = _mm_setr_ps (inAttack, inAttack, outAttack, outAttack);
        attackToggle = _mm_xor_ps (attack, release);
        hold = _mm_setr_epi32 (inHold, inHold, outHold, outHold);
    }

    /** One sample of the four channels: the input pair and the output pair (signed samples). */
    void push (float inLeft, float inRight, float outLeft, float outRight) noexcept
    {
        push (_mm_setr_ps (inLeft, inRight, 0.0f, 0.0f), _mm_setr_ps (outLeft, outRight, 0.0f, 0.0f));
    }

    /** One sample of the four channels: the input pair and the output pair in lanes 0 and 1 of each. */
    void push (__m128 inputPair, __m128 outputPair) noexcept
    {
        const __m128 amplitude = _mm_and_ps (_mm_castsi128_ps (_mm_load_si128 (reinterpret_cast<const __m128i*> (magnitudeMask))),
                                            _mm_movelh_ps (inputPair, outputPair));

        // maxps gives its first operand only when it is greater: amplitude > maximum.
        maximum = _mm_max_ps (amplitude, maximum);

        // The attack coefficient where rising, else the release one: the release's bits with those that differ flipped.
        const __m128 rising = _mm_cmpgt_ps (amplitude, level);
        const __m128 coefficient = _mm_xor_ps (release, _mm_and_ps (rising, attackToggle));
        level = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (level, amplitude), coefficient), amplitude);

        // At or above the peak: take it and restart the hold. Below: count the hold
        // down, and once it has run out (countdown <= 0) let the peak fall.
        const __m128 atPeak = _mm_cmpge_ps (amplitude, peak);
        const __m128 holding = _mm_castsi128_ps (_mm_cmpgt_epi32 (countdown, _mm_setzero_si128()));
        const __m128 below = _mm_or_ps (_mm_and_ps (holding, peak), _mm_andnot_ps (holding, _mm_mul_ps (peak, release)));
        peak = _mm_or_ps (_mm_and_ps (atPeak, amplitude), _mm_andnot_ps (atPeak, below));

        const __m128i atPeakI = _mm_castps_si128 (atPeak);
        const __m128i counted = _mm_sub_epi32 (countdown, _mm_set1_epi32 (1));
        countdown = _mm_or_si128 (_mm_and_si128 (atPeakI, hold), _mm_andnot_si128 (atPeakI, counted));
    }

    /** Writes the four channels back: lanes 0 and 1 to the input source, 2 and 3 to the output source. */
    void publish (tovik::LevelSource& input, tovik::LevelSource& output) const noexcept
    {
        alignas (16) float peaks[4], levels[4], maxima[4];
        alignas (16) int32_t countdowns[4];
        _mm_store_ps (peaks, peak);
        _mm_store_ps (levels, level);
        _mm_store_ps (maxima, maximum);
        _mm_store_si128 (reinterpret_cast<__m128i*> (countdowns), countdown);

        for (int c = 0; c < 4; ++c)
            (c < 2 ? input : output).publish (c % 2, { peaks[c], levels[c], maxima[c], countdowns[c] });
    }

private:
    // Every bit of a float but its sign.
    alignas (16) static constexpr int32_t magnitudeMask[4] { 0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff };

    // attackToggle holds the bits in which the attack coefficient differs from the release one.
    __m128 peak, level, maximum, attackToggle, release;
    __m128i countdown, hold;
};

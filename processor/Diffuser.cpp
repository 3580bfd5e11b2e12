#include "Diffuser.h"

#include "StereoPair.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <immintrin.h>

const std::array<float, Diffuser::numStages> Diffuser::baseDelaysMs {
    0.0f,     0.307707f, 1.02324f, 2.14712f, 3.67882f, 5.61861f, 7.96648f, 10.7222f,
    13.8862f, 17.4581f,  21.438f,  25.826f,  30.622f,  35.8259f, 41.4381f, 47.4582f,
    53.8863f, 60.7226f,  67.9665f, 75.6189f, 83.6792f, 92.1475f, 101.024f, 110.308f
};

const std::array<float, Diffuser::numStages> Diffuser::stereoOffsetsMs {
    0.500933f, -0.707036f, 0.865461f, -0.998909f, 1.11667f,  -1.22307f, 1.32088f,  -1.41209f,
    1.49755f,  -1.57853f,  1.65554f,  -1.72907f,  1.79963f,  -1.86756f, 1.93305f,  -1.99639f,
    2.05787f,  -2.11741f,  2.17547f,  -2.23195f,  2.28704f,  -2.34078f, 2.39345f,  -2.44499f
};

const std::array<int, Diffuser::numStages> Diffuser::rateIntegers {
    199, 173, 239, 157, 227, 191, 257, 149, 211, 179, 241, 163,
    229, 193, 263, 151, 223, 181, 251, 167, 233, 139, 197, 269
};

namespace
{
constexpr float stageFloor = 1.6181f;

/** Stores each of four stages' values eight times, eight floats a stage. */
inline void storeEightfold (float* octs, __m128 values) noexcept
{
    const __m128 each[4] { _mm_shuffle_ps (values, values, _MM_SHUFFLE (0, 0, 0, 0)), _mm_shuffle_ps (values, values, _MM_SHUFFLE (1, 1, 1, 1)),
                           _mm_shuffle_ps (values, values, _MM_SHUFFLE (2, 2, 2, 2)), _mm_shuffle_ps (values, values, _MM_SHUFFLE (3, 3, 3, 3)) };

    for (size_t i = 0; i < 4; ++i)
    {
        _mm_store_ps (octs + 8 * i, each[i]);
        _mm_store_ps (octs + 8 * i + 4, each[i]);
    }
}

constexpr int numGroups = Diffuser::numStages / 4;

/** Smallest 2^m - 1 that is not below v (v >= 0). */
int64_t maskNotBelow (int64_t v)
{
    auto m = v;
    m |= m >> 1;
    m |= m >> 2;
    m |= m >> 4;
    m |= m >> 8;
    m |= m >> 16;
    m |= m >> 32;
    return m;
}
} // namespace

Diffuser::Diffuser() noexcept
{
    target.fill (1.0f);
    coef.fill (1.0f);
    rateSmoother.setCurrentAndTargetValue (0.0f);
    depthSmoother.setCurrentAndTargetValue (0.0f);
}

//==============================================================================
void Diffuser::prepare (double newSampleRate, float maximumDistance)
{
    settled = false;

    sampleRate = static_cast<float> (newSampleRate);

    for (size_t k = 0; k < numStages; ++k)
    {
        const float ratio = static_cast<float> (rateIntegers[k]) / 199.0f;
        increment[k] = static_cast<float> (static_cast<double> (ratio) / newSampleRate);
    }

    twoMsSamples = static_cast<float> (2.0 * newSampleRate * 0.001);
    fortyMsSamples = static_cast<float> (40.0 * newSampleRate * 0.001);

    for (size_t k = 0; k < numStages; ++k)
        phase[k] = random.nextFloat();

    for (size_t k = 0; k < numStages; ++k)
    {
        basePrime[k] = static_cast<float> (std::round (static_cast<double> (baseDelaysMs[k]) * newSampleRate * 0.001));
        stereoPrime[k] = static_cast<float> (static_cast<double> (stereoOffsetsMs[k]) * newSampleRate * 0.001);

        const double longest = (static_cast<double> (twoMsSamples) + static_cast<double> (basePrime[k])
                                + std::round (static_cast<double> (fortyMsSamples))
                                + std::abs (static_cast<double> (stereoPrime[k])))
                               * static_cast<double> (maximumDistance);
        lineMask[k] = static_cast<int> (maskNotBelow (static_cast<int64_t> (std::ceil (longest))));
        writePosition[k] = 0;
    }

    // Both channels' lines of each stage interleaved, one stage after the
    // other, then the wrap pairs: four floats per stage.
    std::array<int, numStages + 1> start {};

    for (size_t k = 0; k < numStages; ++k)
        start[k + 1] = start[k] + 2 * (lineMask[k] + 1);

    const auto needed = start[numStages] + 4 * numStages;
    const auto capacity = lineBlock.getCapacity();

    if (! (capacity >= needed && capacity < 2 * needed))
        lineBlock.allocate (needed, AlignedFloats::pageBytes);

    for (size_t k = 0; k < numStages; ++k)
    {
        lineData[k] = lineBlock.get() + start[k];
        wrapIndex[k] = (start[numStages] + 4 * static_cast<int> (k) - start[k]) / 2;
    }

    wrapPairs = lineBlock.get() + start[numStages];

    // Everything a line or a wrap pair can hold, so that reused storage keeps nothing stale.
    lineBlock.clear (needed);

    // Every line is zero now: nothing is left to clear.
    const auto span = static_cast<int32_t> (std::round (LazyClear::spanSeconds * newSampleRate));

    for (size_t k = 0; k < numStages; ++k)
        clearRate[k] = LazyClear::ratePerSample (lineMask[k] + 1, span);

    clearLimit.fill (0);
    clearPending = false;
    linesTouched = false;
}

void Diffuser::resetModulationSmoothers (int steps, float modRate, float modDepth) noexcept
{
    settled = false;

    rateSmoother.reset (steps);
    rateSmoother.setCurrentAndTargetValue (modRate);
    depthSmoother.reset (steps);
    depthSmoother.setCurrentAndTargetValue (modDepth);
}

void Diffuser::reset (int numStagesWithShape, float shape, float modRate, float modDepth,
                      float distance, float spread, float stereo) noexcept
{
    settled = false;

    rateSmoother.setCurrentAndTargetValue (modRate);
    depthSmoother.setCurrentAndTargetValue (modDepth);

    for (int k = 0; k < numStages; ++k)
        coef[(size_t) k] = k < numStagesWithShape ? shape : 1.0f;

    ++coefVersion;

    distanceValue = distance;
    spreadValue = spread;
    stereoValue = stereo;
    distanceSmoother.jumpTo (distance);
    spreadSmoother.jumpTo (spread);
    stereoSmoother.jumpTo (stereo);

    // The clear counts from the rewound write positions.
    writePosition.fill (0);
    clearLines();

    slewing = true;
}

void Diffuser::clearLines() noexcept
{
    for (int k = 0; k < numStages; ++k)
        clearStageLines (k);

    // The interpolators' memories hold the last sample read: left alone they
    // would leak a little of the cleared sound back into the empty lines.
    interpolated.fill (0.0f);
}

void Diffuser::clearStageLines (int k) noexcept
{
    // Nothing has been written since the preparation zeroed every line.
    if (! linesTouched)
        return;

    const auto s = (size_t) k;
    clearStart[s] = writePosition[s];
    clearWritten[s] = 0;
    clearLimit[s] = lineMask[s] + 1;
    clearPending = true;
}

void Diffuser::continueClearing (int numSamples) noexcept
{
    if (! clearPending)
        return;

    bool any = false;

    for (size_t k = 0; k < numStages; ++k)
    {
        if (clearLimit[k] == 0)
            continue;

        clearLimit[k] = LazyClear::zeroFromTheFarEnd (clearStart[k], clearWritten[k], clearLimit[k], lineMask[k],
                                                      static_cast<int64_t> (clearRate[k]) * numSamples,
                                                      [this, k] (int first, int count) { zeroPositions (k, first, count); });
        any = any || clearLimit[k] > 0;
    }

    clearPending = any;
}

void Diffuser::finishClearing() noexcept
{
    continueClearing (std::numeric_limits<int>::max());
}

void Diffuser::zeroPositions (size_t k, int first, int count) noexcept
{
    float* const line = lineData[k];

    for (int i = 2 * first; i < 2 * (first + count); ++i)
        line[i] = 0.0f;

    // The wrap pairs copy index mask and index 0.
    float* const wrap = wrapPairs + 4 * k;

    if (first + count - 1 == lineMask[k])
        wrap[0] = wrap[1] = 0.0f;

    if (first == 0)
        wrap[2] = wrap[3] = 0.0f;
}

void Diffuser::zeroPosition (size_t k, int index) noexcept
{
    zeroPositions (k, index & lineMask[k], 1);
}

/** Writes one (left, right) pair, the low or the high half of pairs, at a
    position of stage k's line, and to the wrap pair that copies the position
    if there is one. */
forcedinline void Diffuser::writeAtEdge (size_t k, int position, __m128d pairs, bool high) noexcept
{
    const auto store = [pairs, high] (float* at) noexcept
    {
        if (high)
            _mm_storeh_pd (reinterpret_cast<double*> (at), pairs);
        else
            _mm_storel_pd (reinterpret_cast<double*> (at), pairs);
    };

    store (lineData[k] + 2 * static_cast<ptrdiff_t> (position));

    if (position == lineMask[k])
        store (wrapPairs + 4 * k);

    if (position == 0)
        store (wrapPairs + 4 * k + 2);
}

void Diffuser::zeroStaleReads (size_t slot) noexcept
{
    // Each stage reads the pair at j and j + 1 of both channels (at index mask
    // the read index points at the stage's wrap pairs instead, which copy index
    // mask and index 0). Positions that still hold sound from before a clear
    // are zeroed now, before the chain reads them.
    const __m128i oneI = _mm_set1_epi32 (1);

    for (int q = 0; q < numGroups; ++q)
    {
        const auto o = (size_t) (4 * q);
        const __m128i start = _mm_load_si128 (reinterpret_cast<const __m128i*> (&clearStart[o]));
        const __m128i written = _mm_load_si128 (reinterpret_cast<const __m128i*> (&clearWritten[o]));
        const __m128i limit = _mm_load_si128 (reinterpret_cast<const __m128i*> (&clearLimit[o]));
        const __m128i mask = _mm_load_si128 (reinterpret_cast<const __m128i*> (&lineMask[o]));
        const __m128i wrap = _mm_load_si128 (reinterpret_cast<const __m128i*> (&wrapIndex[o]));
        __m128i stale = _mm_setzero_si128();

        for (size_t c = 0; c < 2; ++c)
        {
            const __m128i read = _mm_load_si128 (reinterpret_cast<const __m128i*> (&chain.readIndex[slot][c][o]));
            const __m128i atWrap = _mm_cmpeq_epi32 (read, wrap);
            const __m128i j = _mm_or_si128 (_mm_andnot_si128 (atWrap, read), _mm_and_si128 (atWrap, mask));

            for (const __m128i index : { j, _mm_add_epi32 (j, oneI) })
            {
                const __m128i offset = _mm_and_si128 (_mm_sub_epi32 (index, start), mask);
                stale = _mm_or_si128 (stale, _mm_andnot_si128 (_mm_cmpgt_epi32 (written, offset), _mm_cmpgt_epi32 (limit, offset)));
            }
        }

        if (_mm_movemask_epi8 (stale) != 0)
        {
            for (size_t k = o; k < o + 4; ++k)
            {
                for (size_t c = 0; c < 2; ++c)
                {
                    const auto read = chain.readIndex[slot][c][k];
                    const auto j = read == wrapIndex[k] ? lineMask[k] : read;

                    for (const auto index : { j, j + 1 })
                        if (LazyClear::isStale (index & lineMask[k], clearStart[k], clearWritten[k], clearLimit[k], lineMask[k]))
                            zeroPosition (k, index);
                }
            }
        }

        // This sample's writes, by the stages that run.
        const __m128i ran = _mm_load_si128 (reinterpret_cast<const __m128i*> (&stageStep[o]));
        _mm_store_si128 (reinterpret_cast<__m128i*> (&clearWritten[o]), _mm_add_epi32 (written, ran));
    }
}

size_t Diffuser::getLineMemoryBytes() const noexcept
{
    return sizeof (float) * static_cast<size_t> (lineBlock.getCapacity());
}

//==============================================================================
void Diffuser::setModulationTargets (float modRate, float modDepth) noexcept
{
    settled = false;

    rateSmoother.setTargetValue (modRate);
    depthSmoother.setTargetValue (modDepth);
}

void Diffuser::setSizeValues (float distance, float spread, float stereo) noexcept
{
    settled = false;

    distanceValue = distance;
    spreadValue = spread;
    stereoValue = stereo;
}

void Diffuser::setInertia (float inertiaSeconds) noexcept
{
    settled = false;

    inertiaCoefficient = SizeSmoother::coefficientFor (inertiaSeconds, sampleRate);
}

void Diffuser::setStageTargets (int numStagesWithShape, float shape) noexcept
{
    settled = false;
    bool changed = false;

    for (int k = 0; k < numStages; ++k)
    {
        const float newTarget = k < numStagesWithShape ? shape : 1.0f;
        changed = changed || newTarget != target[(size_t) k];
        target[(size_t) k] = newTarget;

        // A stage coming back into use starts empty.
        if (k < numStagesWithShape && shape < 1.0f && coef[(size_t) k] >= 1.0f)
            clearStageLines (k);
    }

    // Targets that stand still leave a finished slew finished: a slew step
    // with every coefficient on its target would only compute them again.
    slewing = slewing || changed;
}

//==============================================================================
void Diffuser::beginBlock() noexcept
{
    // Settled: both modulation smoothers stand at their targets, the size
    // smoothing has arrived, the coefficients sit on their targets, and every
    // value derived from these (depth root, stage delays and swings,
    // coefficient pairs, active count) is current. Nothing of that can move
    // before the next block's updates, so advance() may skip it all.
    const float rate = rateSmoother.getTargetValue();
    const float depth = depthRoot * depthSmoother.getTargetValue() * twoMsSamples;

    settled = ! rateSmoother.isSmoothing() && ! depthSmoother.isSmoothing()
              && distanceSmoother.isSettledAt (distanceValue)
              && spreadSmoother.isSettledAt (spreadValue)
              && stereoSmoother.isSettledAt (stereoValue)
              && rate == depthRate
              && baseDistance == distanceValue * fortyMsSamples && baseSpread == spreadValue
              && baseStereo == stereoValue && baseDepth == depth
              && ! slewing && chain.coefVersion == coefVersion && chain.activeStages == activeStages;

    // A stage reading at 2.618 samples or more reads nothing newer than two
    // samples back (its later tap is the sample before the newest); the margin
    // keeps that clear of rounding.
    pairable = settled && ! clearPending && shortestReach >= 3.0f;

    // Four samples at once: the last of them reads nothing newer than four samples back.
    quadable = pairable && wide && shortestReach >= 5.0f;
}

float Diffuser::advanceSmoothing() noexcept
{
    const float rate = rateSmoother.getNextValue();
    const float depthFactor = depthSmoother.getNextValue();

    const float a = inertiaCoefficient;
    const float dist = distanceSmoother.next (distanceValue, a) * fortyMsSamples;
    const float spr = spreadSmoother.next (spreadValue, a);
    const float st = stereoSmoother.next (stereoValue, a);

    if (rate != depthRate)
    {
        depthRate = rate;
        depthRoot = std::sqrt (0.1f / rate);
    }

    const float depth = depthRoot * depthFactor * twoMsSamples;

    const __m128 one = _mm_set1_ps (1.0f);
    const __m128 signMask = _mm_set1_ps (-0.0f);

    // Coefficient slew: a limited step toward the target, never past it.
    if (slewing)
    {
        const __m128 half = _mm_set1_ps (0.5f);
        const __m128 slewOffset = _mm_set1_ps (0.001f);
        const __m128 slewScale = _mm_set1_ps (0.000108f);
        int atOrAboveOne = 0;
        int offTarget = 0;

        for (int q = 0; q < numGroups; ++q)
        {
            const auto o = (size_t) (4 * q);
            const __m128 c = _mm_load_ps (&coef[o]);
            const __m128 tg = _mm_load_ps (&target[o]);
            const __m128 d = _mm_sub_ps (tg, c);
            const __m128 limit = _mm_mul_ps (_mm_add_ps (_mm_mul_ps (half, _mm_andnot_ps (signMask, c)), slewOffset), slewScale);
            const __m128 step = _mm_min_ps (_mm_andnot_ps (signMask, d), limit);
            __m128 nc = _mm_add_ps (c, _mm_or_ps (step, _mm_and_ps (d, signMask)));
            nc = _mm_min_ps (_mm_max_ps (nc, _mm_min_ps (c, tg)), _mm_max_ps (c, tg));
            _mm_store_ps (&coef[o], nc);
            _mm_store_ps (&sineCoef[o], _mm_sqrt_ps (_mm_sub_ps (one, _mm_mul_ps (nc, nc))));

            atOrAboveOne |= _mm_movemask_ps (_mm_cmpge_ps (nc, one)) << (4 * q);
            offTarget |= _mm_movemask_ps (_mm_cmpneq_ps (nc, tg));
        }

        // Stages at the top of the chain whose coefficient reached 1 pass their input
        // straight through and are skipped; stage 0 always runs.
        const auto belowOne = static_cast<unsigned> (~atOrAboveOne) & 0xffffffu;
        activeStages = belowOne == 0 ? 1 : 32 - __builtin_clz (belowOne);

        for (int k = 0; k < numStages; ++k)
            stageStep[(size_t) k] = k < activeStages ? 1 : 0;

        // Settled: the coefficients, their sines and the active count stay as they are.
        slewing = offTarget != 0;
        ++coefVersion;
    }

    chain.activeStages = activeStages;

    if (chain.coefVersion != coefVersion)
    {
        chain.coefVersion = coefVersion;

        for (int q = 0; q < numGroups; ++q)
        {
            const auto o = (size_t) (4 * q);
            const __m128 c = _mm_load_ps (&coef[o]);
            const __m128 sn = _mm_load_ps (&sineCoef[o]);
            storeEightfold (&chain.coefOct[8 * o], c);
            storeEightfold (&chain.sineOct[8 * o], sn);

            // -s v is s v negated exactly, so the chain's c x + (-s v) is c x - s v to the bit.
            const __m128 negSine = _mm_xor_ps (sn, signMask);
            _mm_store_ps (&chain.coefPair[2 * o], _mm_unpacklo_ps (c, c));
            _mm_store_ps (&chain.coefPair[2 * o + 4], _mm_unpackhi_ps (c, c));
            _mm_store_ps (&chain.negSinePair[2 * o], _mm_unpacklo_ps (negSine, negSine));
            _mm_store_ps (&chain.negSinePair[2 * o + 4], _mm_unpackhi_ps (negSine, negSine));
        }
    }

    const __m128 floorV = _mm_set1_ps (stageFloor);

    // Stage delays before modulation: base[k] = max (1.6181, A'[k] * spr + dist +/- st * B'[k])
    // and the swing min (depth, base[k] - 1.6181); unchanged while the sizes and the depth stand still.
    if (dist != baseDistance || spr != baseSpread || st != baseStereo || depth != baseDepth)
    {
        baseDistance = dist;
        baseSpread = spr;
        baseStereo = st;
        baseDepth = depth;

        const __m128 distV = _mm_set1_ps (dist);
        const __m128 sprV = _mm_set1_ps (spr);
        const __m128 stV = _mm_set1_ps (st);
        const __m128 depthV = _mm_set1_ps (depth);

        __m128 reach = _mm_set1_ps (std::numeric_limits<float>::max());

        for (int q = 0; q < numGroups; ++q)
        {
            const auto o = (size_t) (4 * q);
            const __m128 core = _mm_add_ps (_mm_mul_ps (_mm_load_ps (&basePrime[o]), sprV), distV);
            const __m128 offset = _mm_mul_ps (stV, _mm_load_ps (&stereoPrime[o]));

            // The right channel subtracts the stereo offset.
            const __m128 left = _mm_max_ps (_mm_add_ps (core, offset), floorV);
            const __m128 right = _mm_max_ps (_mm_sub_ps (core, offset), floorV);
            _mm_store_ps (&baseDelay[0][o], left);
            _mm_store_ps (&baseDelay[1][o], right);
            const __m128 swingLeft = _mm_min_ps (depthV, _mm_sub_ps (left, floorV));
            const __m128 swingRight = _mm_min_ps (depthV, _mm_sub_ps (right, floorV));
            _mm_store_ps (&swing[0][o], swingLeft);
            _mm_store_ps (&swing[1][o], swingRight);

            // The modulator never goes below -1, so no position comes closer than base - swing.
            reach = _mm_min_ps (reach, _mm_min_ps (_mm_sub_ps (left, swingLeft), _mm_sub_ps (right, swingRight)));
        }

        alignas (16) float lanes[4];
        _mm_store_ps (lanes, reach);
        shortestReach = std::min (std::min (lanes[0], lanes[1]), std::min (lanes[2], lanes[3]));
    }

    return rate;
}

void Diffuser::advanceBaseline (float inputGain, size_t slot) noexcept
{
    // While settled the smoothers' values are their targets and nothing derived
    // from them needs a look; the modulators and positions move every sample.
    const float rate = settled ? rateSmoother.getTargetValue() : advanceSmoothing();

    const __m128 one = _mm_set1_ps (1.0f);
    const __m128 two = _mm_set1_ps (2.0f);
    const __m128 three = _mm_set1_ps (3.0f);
    const __m128 signMask = _mm_set1_ps (-0.0f);

    // Modulators: a triangle bent by a smoothstep, +1 at phase 0, -1 at phase 0.5.
    const __m128 rateV = _mm_set1_ps (rate);
    const __m128 gainV = _mm_set1_ps (inputGain);

    for (int q = 0; q < numGroups; ++q)
    {
        const auto o = (size_t) (4 * q);
        __m128 ph = _mm_load_ps (&phase[o]);
        ph = _mm_add_ps (ph, _mm_mul_ps (_mm_mul_ps (_mm_load_ps (&increment[o]), rateV), gainV));
        ph = _mm_sub_ps (ph, _mm_cvtepi32_ps (_mm_cvttps_epi32 (ph)));
        _mm_store_ps (&phase[o], ph);

        const __m128 t = _mm_andnot_ps (signMask, _mm_sub_ps (_mm_mul_ps (two, ph), one));
        const __m128 h = _mm_mul_ps (_mm_mul_ps (_mm_sub_ps (three, _mm_mul_ps (two, t)), t), t);
        _mm_store_ps (&lfo[o], _mm_sub_ps (_mm_mul_ps (two, h), one));
    }

    // Positions, interpolation coefficients and read indices of both channels.
    const __m128 fractionOffset = _mm_set1_ps (0.618f);
    const __m128i oneI = _mm_set1_epi32 (1);

    uint32_t edges = 0;

    // Unrolled, so that the right channel's choice of modulator is no branch.
   #pragma GCC unroll 6
    for (int q = 0; q < numGroups; ++q)
    {
        const auto o = (size_t) (4 * q);
        const __m128i mask = _mm_load_si128 (reinterpret_cast<const __m128i*> (&lineMask[o]));
        const __m128i wrap = _mm_load_si128 (reinterpret_cast<const __m128i*> (&wrapIndex[o]));
        const __m128i w = _mm_load_si128 (reinterpret_cast<const __m128i*> (&writePosition[o]));
        const __m128i newest = _mm_sub_epi32 (w, oneI);
        __m128 pairCoef[2];

        for (size_t c = 0; c < 2; ++c)
        {
            // The right channel's stage k follows the modulator of stage k + 12.
            const __m128 modulator = _mm_load_ps (&lfo[c == 0 ? o : (o < 12 ? o + 12 : o - 12)]);
            const __m128 pos = _mm_add_ps (_mm_load_ps (&baseDelay[c][o]), _mm_mul_ps (_mm_load_ps (&swing[c][o]), modulator));

            // pos - 0.618 is at least 1, so truncation is the floor.
            const __m128i whole = _mm_cvttps_epi32 (_mm_sub_ps (pos, fractionOffset));
            const __m128 frac = _mm_sub_ps (pos, _mm_cvtepi32_ps (whole));
            pairCoef[c] = _mm_div_ps (_mm_sub_ps (one, frac), _mm_add_ps (one, frac));

            // A read at index mask takes its pair from the wrap pairs.
            const __m128i j = _mm_and_si128 (_mm_sub_epi32 (newest, whole), mask);
            const __m128i atWrap = _mm_cmpeq_epi32 (j, mask);
            _mm_store_si128 (reinterpret_cast<__m128i*> (&chain.readIndex[slot][c][o]),
                             _mm_or_si128 (_mm_andnot_si128 (atWrap, j), _mm_and_si128 (atWrap, wrap)));
        }

        _mm_store_ps (&chain.allpassPair[slot][2 * o], _mm_unpacklo_ps (pairCoef[0], pairCoef[1]));
        _mm_store_ps (&chain.allpassPair[slot][2 * o + 4], _mm_unpackhi_ps (pairCoef[0], pairCoef[1]));

        // This sample writes at the current positions; the stages that run move on by one.
        _mm_store_si128 (reinterpret_cast<__m128i*> (&chain.writeIndex[slot][o]), w);
        const __m128i ran = _mm_load_si128 (reinterpret_cast<const __m128i*> (&stageStep[o]));
        _mm_store_si128 (reinterpret_cast<__m128i*> (&writePosition[o]), _mm_and_si128 (_mm_add_epi32 (w, ran), mask));

        const __m128i atEdge = _mm_and_si128 (_mm_or_si128 (_mm_cmpeq_epi32 (w, _mm_setzero_si128()), _mm_cmpeq_epi32 (w, mask)),
                                              _mm_cmpeq_epi32 (ran, oneI));
        edges |= static_cast<uint32_t> (_mm_movemask_ps (_mm_castsi128_ps (atEdge))) << o;
    }

    chain.edges[slot] = edges;

    if (clearPending)
        zeroStaleReads (slot);

    interpolate (slot);

    linesTouched = true;
}

/** Two neighbouring stages' interpolated reads v = older + a (newer - memory),
    both channels, and the chain's products c v and -s v, into a slot. A stage
    that does not run keeps its memory. */
forcedinline void Diffuser::interpolatePair (size_t k, bool secondRuns, size_t slot) noexcept
{
    // Each load brings (left, right) at j and at j + 1; a stage's left pair
    // comes from its left read and its right pair from its right read.
    const auto neighbours = [this, slot] (size_t s) noexcept
    {
        const float* const line = lineData[s];
        const auto jl = static_cast<ptrdiff_t> (chain.readIndex[slot][0][s]);
        const auto jr = static_cast<ptrdiff_t> (chain.readIndex[slot][1][s]);
        return _mm_shuffle_ps (_mm_loadu_ps (line + 2 * jl), _mm_loadu_ps (line + 2 * jr), _MM_SHUFFLE (3, 1, 2, 0));
    };

    const __m128 first = neighbours (k);
    const __m128 second = neighbours (k + 1);
    const __m128 older = _mm_shuffle_ps (first, second, _MM_SHUFFLE (2, 0, 2, 0));
    const __m128 newer = _mm_shuffle_ps (first, second, _MM_SHUFFLE (3, 1, 3, 1));
    float* const memory = &interpolated[2 * k];
    const __m128 v = _mm_add_ps (older, _mm_mul_ps (_mm_load_ps (&chain.allpassPair[slot][2 * k]), _mm_sub_ps (newer, _mm_load_ps (memory))));

    if (secondRuns)
        _mm_store_ps (memory, v);
    else
        _mm_storel_pi (reinterpret_cast<__m64*> (memory), v);

    const __m128 coefProduct = _mm_mul_ps (v, _mm_load_ps (&chain.coefPair[2 * k]));
    const __m128 negSineProduct = _mm_mul_ps (v, _mm_load_ps (&chain.negSinePair[2 * k]));
    const auto at = [slot] (std::array<float, 4 * numStages>& quads, size_t stage) noexcept
    {
        return reinterpret_cast<__m64*> (&quads[4 * stage + 2 * slot]);
    };
    _mm_storel_pi (at (chain.coefProduct, k), coefProduct);
    _mm_storeh_pi (at (chain.coefProduct, k + 1), coefProduct);
    _mm_storel_pi (at (chain.negSineProduct, k), negSineProduct);
    _mm_storeh_pi (at (chain.negSineProduct, k + 1), negSineProduct);
}

void Diffuser::interpolate (size_t slot) noexcept
{
    const auto n = (size_t) chain.activeStages;

    if (n == (size_t) numStages)
    {
       #pragma GCC unroll 12
        for (size_t k = 0; k < (size_t) numStages; k += 2)
            interpolatePair (k, true, slot);

        return;
    }

    for (size_t k = 0; k < n; k += 2)
        interpolatePair (k, k + 1 < n, slot);
}

/** One lattice stage. x holds the stage's (left, right) input in lanes 0 and 1
    and, in a paired chain, the second sample's in lanes 2 and 3 (alone, those
    lanes carry harmless finite values); it comes back with the stage's outputs
    in the same lanes. advance() has formed the products with v, so what waits
    for x is one multiply and one add for the output, and as much for the
    written pairs. Unless atEdge, no write position of this sample is index 0
    or index mask, so no wrap pair is written, and a pair's second write
    follows its first.
*/
template <bool paired, bool atEdge>
forcedinline __m128 Diffuser::runStage (size_t k, __m128 x) noexcept
{
    float* const line = lineData[k];
    const __m128 y = _mm_add_ps (_mm_mul_ps (x, _mm_load_ps (&chain.coefOct[8 * k])), _mm_load_ps (&chain.negSineProduct[4 * k]));
    const __m128 w = _mm_add_ps (_mm_mul_ps (x, _mm_load_ps (&chain.sineOct[8 * k])), _mm_load_ps (&chain.coefProduct[4 * k]));
    const auto first = static_cast<ptrdiff_t> (chain.writeIndex[0][k]);

    if constexpr (! atEdge)
    {
        if constexpr (paired)
            _mm_storeu_ps (line + 2 * first, w);
        else
            _mm_storel_pi (reinterpret_cast<__m64*> (line + 2 * first), w);
    }
    else
    {
        writeAtEdge (k, static_cast<int> (first), _mm_castps_pd (w), false);

        if constexpr (paired)
            writeAtEdge (k, chain.writeIndex[1][k], _mm_castps_pd (w), true);
    }

    return y;
}

template <bool paired>
forcedinline __m128 Diffuser::runChainOf (__m128 x) noexcept
{
    const auto n = (size_t) chain.activeStages;
    const auto runStages = [this, n] (auto atEdge, __m128 v) noexcept
    {
        constexpr bool edge = decltype (atEdge)::value;
        size_t k = 0;

        // The loop's own counting and branching would otherwise be a large share
        // of the chain's instructions. The whole chain, the usual case, is
        // unrolled completely, so every stage's offsets are constants; shorter
        // chains run four stages per round.
        if (n == (size_t) numStages)
        {
           #pragma GCC unroll 24
            for (; k < (size_t) numStages; ++k)
                v = runStage<paired, edge> (k, v);
        }

        for (; k + 4 <= n; k += 4)
        {
            v = runStage<paired, edge> (k, v);
            v = runStage<paired, edge> (k + 1, v);
            v = runStage<paired, edge> (k + 2, v);
            v = runStage<paired, edge> (k + 3, v);
        }

        for (; k < n; ++k)
            v = runStage<paired, edge> (k, v);

        return v;
    };

    const auto edges = chain.edges[0] | (paired ? chain.edges[1] : 0u);

    if (edges == 0)
        return runStages (std::false_type {}, x);

    return runStages (std::true_type {}, x);
}

forcedinline void Diffuser::runChain (float& left, float& right) noexcept
{
    const __m128 y = runChainOf<false> (_mm_setr_ps (left, right, left, right));
    left = StereoPair::left (y);
    right = StereoPair::right (y);
}

void Diffuser::processBaseline (float& left, float& right) noexcept
{
    runChain (left, right);
}

__m128 Diffuser::processPairBaseline (__m128 in) noexcept
{
    return runChainOf<true> (in);
}

//==============================================================================
// The wide path: the same operations on the same values in the same order,
// eight stages at a time where the baseline takes four, and the chain in the
// three-operand encoding. Only functions marked for AVX2 use it, and they are
// reached only where the processor has it.
#define SYLVANE_WIDE __attribute__ ((target ("avx2")))

bool Diffuser::wideVectorsAvailable() noexcept
{
    // The check reads what the processor and the system report (the system must
    // also save the wide registers); initialising it again is harmless.
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
}

Diffuser::VectorPath Diffuser::setVectorPath (VectorPath path) noexcept
{
    wide = path == VectorPath::wide && wideVectorsAvailable();
    return wide ? VectorPath::wide : VectorPath::baseline;
}

SYLVANE_WIDE void Diffuser::processWide (float& left, float& right) noexcept
{
    runChain (left, right);
}

SYLVANE_WIDE __m128 Diffuser::processPairWide (__m128 in) noexcept
{
    return runChainOf<true> (in);
}

/** advanceWide() up to the interpolation: modulators, positions, read and
    write indices of a slot. */
SYLVANE_WIDE forcedinline void Diffuser::positionsWide (float inputGain, size_t slot) noexcept
{
    const float rate = settled ? rateSmoother.getTargetValue() : advanceSmoothing();

    const __m256 one = _mm256_set1_ps (1.0f);
    const __m256 two = _mm256_set1_ps (2.0f);
    const __m256 three = _mm256_set1_ps (3.0f);
    const __m256 signMask = _mm256_set1_ps (-0.0f);
    const __m256 rateV = _mm256_set1_ps (rate);
    const __m256 gainV = _mm256_set1_ps (inputGain);

    constexpr int numWideGroups = numStages / 8;
    __m256 modulator[numWideGroups];

    for (int q = 0; q < numWideGroups; ++q)
    {
        const auto o = (size_t) (8 * q);
        __m256 ph = _mm256_loadu_ps (&phase[o]);
        ph = _mm256_add_ps (ph, _mm256_mul_ps (_mm256_mul_ps (_mm256_loadu_ps (&increment[o]), rateV), gainV));
        ph = _mm256_sub_ps (ph, _mm256_cvtepi32_ps (_mm256_cvttps_epi32 (ph)));
        _mm256_storeu_ps (&phase[o], ph);

        const __m256 t = _mm256_andnot_ps (signMask, _mm256_sub_ps (_mm256_mul_ps (two, ph), one));
        const __m256 h = _mm256_mul_ps (_mm256_mul_ps (_mm256_sub_ps (three, _mm256_mul_ps (two, t)), t), t);
        modulator[q] = _mm256_sub_ps (_mm256_mul_ps (two, h), one);
        _mm256_storeu_ps (&lfo[o], modulator[q]);
    }

    // The right channel's stage k follows the modulator of stage k + 12: the
    // upper half of one group and the lower half of the next.
    const __m256 rightModulator[numWideGroups] {
        _mm256_permute2f128_ps (modulator[1], modulator[2], 0x21),
        _mm256_permute2f128_ps (modulator[2], modulator[0], 0x21),
        _mm256_permute2f128_ps (modulator[0], modulator[1], 0x21)
    };

    const __m256 fractionOffset = _mm256_set1_ps (0.618f);
    const __m256i oneI = _mm256_set1_epi32 (1);
    uint32_t edges = 0;

    for (int q = 0; q < numWideGroups; ++q)
    {
        const auto o = (size_t) (8 * q);
        const __m256i mask = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (&lineMask[o]));
        const __m256i wrap = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (&wrapIndex[o]));
        const __m256i w = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (&writePosition[o]));
        const __m256i newest = _mm256_sub_epi32 (w, oneI);
        __m256 pairCoef[2];

        for (size_t c = 0; c < 2; ++c)
        {
            const __m256 pos = _mm256_add_ps (_mm256_loadu_ps (&baseDelay[c][o]),
                                              _mm256_mul_ps (_mm256_loadu_ps (&swing[c][o]), c == 0 ? modulator[q] : rightModulator[q]));

            // pos - 0.618 is at least 1, so truncation is the floor.
            const __m256i whole = _mm256_cvttps_epi32 (_mm256_sub_ps (pos, fractionOffset));
            const __m256 frac = _mm256_sub_ps (pos, _mm256_cvtepi32_ps (whole));
            pairCoef[c] = _mm256_div_ps (_mm256_sub_ps (one, frac), _mm256_add_ps (one, frac));

            const __m256i j = _mm256_and_si256 (_mm256_sub_epi32 (newest, whole), mask);
            _mm256_storeu_si256 (reinterpret_cast<__m256i*> (&chain.readIndex[slot][c][o]),
                                 _mm256_blendv_epi8 (j, wrap, _mm256_cmpeq_epi32 (j, mask)));
        }

        // (left, right) pairs: unpacking works within each half, so the halves are put in order after.
        const __m256 low = _mm256_unpacklo_ps (pairCoef[0], pairCoef[1]);
        const __m256 high = _mm256_unpackhi_ps (pairCoef[0], pairCoef[1]);
        _mm256_storeu_ps (&chain.allpassPair[slot][2 * o], _mm256_permute2f128_ps (low, high, 0x20));
        _mm256_storeu_ps (&chain.allpassPair[slot][2 * o + 8], _mm256_permute2f128_ps (low, high, 0x31));

        // This sample writes at the current positions; the stages that run move on by one.
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (&chain.writeIndex[slot][o]), w);
        const __m256i ran = _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (&stageStep[o]));
        _mm256_storeu_si256 (reinterpret_cast<__m256i*> (&writePosition[o]), _mm256_and_si256 (_mm256_add_epi32 (w, ran), mask));

        const __m256i atEdge = _mm256_and_si256 (_mm256_or_si256 (_mm256_cmpeq_epi32 (w, _mm256_setzero_si256()), _mm256_cmpeq_epi32 (w, mask)),
                                                 _mm256_cmpeq_epi32 (ran, oneI));
        edges |= static_cast<uint32_t> (_mm256_movemask_ps (_mm256_castsi256_ps (atEdge))) << o;
    }

    chain.edges[slot] = edges;
}

SYLVANE_WIDE void Diffuser::advanceWide (float inputGain, size_t slot) noexcept
{
    positionsWide (inputGain, slot);

    if (clearPending)
        zeroStaleReads (slot);

    interpolateWide (slot);

    linesTouched = true;
}

/** Four stages' (left, right) pairs to every fourth float pair from at. */
SYLVANE_WIDE static forcedinline void scatterPairs (float* at, __m256 pairs) noexcept
{
    const __m128 low = _mm256_castps256_ps128 (pairs);
    const __m128 high = _mm256_extractf128_ps (pairs, 1);
    _mm_storel_pi (reinterpret_cast<__m64*> (at), low);
    _mm_storeh_pi (reinterpret_cast<__m64*> (at + 4), low);
    _mm_storel_pi (reinterpret_cast<__m64*> (at + 8), high);
    _mm_storeh_pi (reinterpret_cast<__m64*> (at + 12), high);
}

/** The older and newer (left, right) pairs that four neighbouring stages read from k on. */
SYLVANE_WIDE static forcedinline void fourNeighbours (float* const* lines, const std::array<std::array<int32_t, Diffuser::numStages>, 2>& index,
                                                      size_t k, __m256& older, __m256& newer) noexcept
{
    const auto at = [lines, &index] (size_t s, size_t c) noexcept
    {
        return lines[s] + 2 * static_cast<ptrdiff_t> (index[c][s]);
    };

    // Stages k and k + 2 in one vector, k + 1 and k + 3 in the other.
    const __m256 first = _mm256_shuffle_ps (_mm256_loadu2_m128 (at (k + 2, 0), at (k, 0)),
                                            _mm256_loadu2_m128 (at (k + 2, 1), at (k, 1)), _MM_SHUFFLE (3, 1, 2, 0));
    const __m256 second = _mm256_shuffle_ps (_mm256_loadu2_m128 (at (k + 3, 0), at (k + 1, 0)),
                                             _mm256_loadu2_m128 (at (k + 3, 1), at (k + 1, 1)), _MM_SHUFFLE (3, 1, 2, 0));
    older = _mm256_shuffle_ps (first, second, _MM_SHUFFLE (2, 0, 2, 0));
    newer = _mm256_shuffle_ps (first, second, _MM_SHUFFLE (3, 1, 3, 1));
}

/** The interpolators' memories of four neighbouring stages after a step: the
    new values of the first `running` stages, the others' kept. */
SYLVANE_WIDE static forcedinline void storeMemories (float* memory, __m256 previous, __m256 updated, int running) noexcept
{
    if (running >= 4)
    {
        _mm256_storeu_ps (memory, updated);
        return;
    }

    const __m256i lane = _mm256_setr_epi32 (0, 0, 1, 1, 2, 2, 3, 3);
    const __m256 keep = _mm256_castsi256_ps (_mm256_cmpgt_epi32 (_mm256_set1_epi32 (running), lane));
    _mm256_storeu_ps (memory, _mm256_blendv_ps (previous, updated, keep));
}

/** Four neighbouring stages' interpolated reads and products (see
    interpolatePair()); of those, the first `running` keep their new memory. */
SYLVANE_WIDE forcedinline void Diffuser::interpolateFour (size_t k, int running, size_t slot) noexcept
{
    __m256 older, newer;
    fourNeighbours (lineData.data(), chain.readIndex[slot], k, older, newer);

    float* const memory = &interpolated[2 * k];
    const __m256 previous = _mm256_loadu_ps (memory);
    const __m256 v = _mm256_add_ps (older, _mm256_mul_ps (_mm256_loadu_ps (&chain.allpassPair[slot][2 * k]), _mm256_sub_ps (newer, previous)));
    storeMemories (memory, previous, v, running);

    // Each stage's pairs go to its quads, in the slot's half.
    scatterPairs (&chain.coefProduct[4 * k + 2 * slot], _mm256_mul_ps (v, _mm256_loadu_ps (&chain.coefPair[2 * k])));
    scatterPairs (&chain.negSineProduct[4 * k + 2 * slot], _mm256_mul_ps (v, _mm256_loadu_ps (&chain.negSinePair[2 * k])));
}

SYLVANE_WIDE void Diffuser::interpolateWide (size_t slot) noexcept
{
    const auto n = chain.activeStages;

    if (n == numStages)
    {
       #pragma GCC unroll 6
        for (int k = 0; k < numStages; k += 4)
            interpolateFour ((size_t) k, 4, slot);

        return;
    }

    for (int k = 0; k < n; k += 4)
        interpolateFour ((size_t) k, n - k, slot);
}

//==============================================================================
/** Four stages' (left, right) pairs of four samples, one vector per sample, to
    each stage's eight floats: the four samples' pairs in order. */
SYLVANE_WIDE static forcedinline void toOcts (float* octs, __m256 s0, __m256 s1, __m256 s2, __m256 s3) noexcept
{
    const __m256d a = _mm256_castps_pd (s0), b = _mm256_castps_pd (s1), c = _mm256_castps_pd (s2), d = _mm256_castps_pd (s3);
    const __m256d t0 = _mm256_unpacklo_pd (a, b), t1 = _mm256_unpackhi_pd (a, b);
    const __m256d t2 = _mm256_unpacklo_pd (c, d), t3 = _mm256_unpackhi_pd (c, d);
    auto* const out = reinterpret_cast<double*> (octs);
    _mm256_storeu_pd (out, _mm256_permute2f128_pd (t0, t2, 0x20));
    _mm256_storeu_pd (out + 4, _mm256_permute2f128_pd (t1, t3, 0x20));
    _mm256_storeu_pd (out + 8, _mm256_permute2f128_pd (t0, t2, 0x31));
    _mm256_storeu_pd (out + 12, _mm256_permute2f128_pd (t1, t3, 0x31));
}

/** interpolateFour() for the four samples of a quad, one after the other, with
    the products going to each stage's eight floats in one go. */
SYLVANE_WIDE forcedinline void Diffuser::interpolateFourOfQuad (size_t k, int running) noexcept
{
    __m256 older[numSlots], newer[numSlots], v[numSlots];

    for (size_t s = 0; s < numSlots; ++s)
        fourNeighbours (lineData.data(), chain.readIndex[s], k, older[s], newer[s]);

    float* const memory = &interpolated[2 * k];
    const __m256 previous = _mm256_loadu_ps (memory);
    __m256 last = previous;

    for (size_t s = 0; s < numSlots; ++s)
    {
        v[s] = _mm256_add_ps (older[s], _mm256_mul_ps (_mm256_loadu_ps (&chain.allpassPair[s][2 * k]), _mm256_sub_ps (newer[s], last)));
        last = v[s];
    }

    storeMemories (memory, previous, last, running);

    const __m256 coefPair = _mm256_loadu_ps (&chain.coefPair[2 * k]);
    const __m256 negSinePair = _mm256_loadu_ps (&chain.negSinePair[2 * k]);
    toOcts (&chain.coefProducts[8 * k], _mm256_mul_ps (v[0], coefPair), _mm256_mul_ps (v[1], coefPair),
            _mm256_mul_ps (v[2], coefPair), _mm256_mul_ps (v[3], coefPair));
    toOcts (&chain.negSineProducts[8 * k], _mm256_mul_ps (v[0], negSinePair), _mm256_mul_ps (v[1], negSinePair),
            _mm256_mul_ps (v[2], negSinePair), _mm256_mul_ps (v[3], negSinePair));
}

SYLVANE_WIDE void Diffuser::advanceQuadWide (const float* inputGains) noexcept
{
    // The compiler fences keep each step reading its inputs from memory: left to
    // itself the compiler would hold the first step's loads for the next ones in
    // stack slots, and pull the indices out of their vector registers one by
    // one, each at twice the cost of a load.
    for (size_t s = 0; s < numSlots; ++s)
    {
        positionsWide (inputGains[s], s);
        std::atomic_signal_fence (std::memory_order_seq_cst);
    }

    const auto n = chain.activeStages;

    if (n == numStages)
    {
       #pragma GCC unroll 6
        for (int k = 0; k < numStages; k += 4)
            interpolateFourOfQuad ((size_t) k, 4);
    }
    else
    {
        for (int k = 0; k < n; k += 4)
            interpolateFourOfQuad ((size_t) k, n - k);
    }

    linesTouched = true;
}

/** runStage() for four samples at once, one (left, right) pair each in x. Unless
    atEdge, the four writes are four consecutive positions, none of them index 0
    or index mask. */
template <bool atEdge>
SYLVANE_WIDE forcedinline __m256 Diffuser::runQuadStage (size_t k, __m256 x) noexcept
{
    float* const line = lineData[k];
    const __m256 y = _mm256_add_ps (_mm256_mul_ps (x, _mm256_load_ps (&chain.coefOct[8 * k])), _mm256_load_ps (&chain.negSineProducts[8 * k]));
    const __m256 w = _mm256_add_ps (_mm256_mul_ps (x, _mm256_load_ps (&chain.sineOct[8 * k])), _mm256_load_ps (&chain.coefProducts[8 * k]));

    if constexpr (! atEdge)
    {
        _mm256_storeu_ps (line + 2 * static_cast<ptrdiff_t> (chain.writeIndex[0][k]), w);
    }
    else
    {
        const __m128d halves[2] { _mm_castps_pd (_mm256_castps256_ps128 (w)), _mm_castps_pd (_mm256_extractf128_ps (w, 1)) };

        for (size_t s = 0; s < numSlots; ++s)
            writeAtEdge (k, chain.writeIndex[s][k], halves[s / 2], s % 2 != 0);
    }

    return y;
}

template <bool atEdge>
SYLVANE_WIDE forcedinline __m256 Diffuser::runQuadStages (__m256 x) noexcept
{
    const auto n = (size_t) chain.activeStages;
    size_t k = 0;

    if (n == (size_t) numStages)
    {
       #pragma GCC unroll 24
        for (; k < (size_t) numStages; ++k)
            x = runQuadStage<atEdge> (k, x);
    }

    for (; k + 4 <= n; k += 4)
    {
        x = runQuadStage<atEdge> (k, x);
        x = runQuadStage<atEdge> (k + 1, x);
        x = runQuadStage<atEdge> (k + 2, x);
        x = runQuadStage<atEdge> (k + 3, x);
    }

    for (; k < n; ++k)
        x = runQuadStage<atEdge> (k, x);

    return x;
}

SYLVANE_WIDE void Diffuser::processQuadWide (float* io) noexcept
{
    // Each half in as it was stored and out as it will be read: one 16-byte
    // vector each, so that no access waits on a store of another size.
    const __m256 x = _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_loadu_ps (io)), _mm_loadu_ps (io + 4), 1);
    const auto edges = chain.edges[0] | chain.edges[1] | chain.edges[2] | chain.edges[3];
    const __m256 y = edges == 0 ? runQuadStages<false> (x) : runQuadStages<true> (x);
    _mm_storeu_ps (io, _mm256_castps256_ps128 (y));
    _mm_storeu_ps (io + 4, _mm256_extractf128_ps (y, 1));
}

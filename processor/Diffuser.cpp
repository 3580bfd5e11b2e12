#include "Diffuser.h"

#include <cmath>
#include <emmintrin.h>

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
    sampleRate = static_cast<float> (newSampleRate);

    for (size_t k = 0; k < numStages; ++k)
    {
        const float ratio = static_cast<float> (rateIntegers[k]) / 199.0f;
        increment[k] = static_cast<float> (static_cast<double> (ratio) / newSampleRate);
    }

    twoMsSamples = static_cast<float> (2.0 * newSampleRate * 0.001);
    fortyMsSamples = static_cast<float> (40.0 * newSampleRate * 0.001);

    auto& random = juce::Random::getSystemRandom();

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
        const auto mask = static_cast<int> (maskNotBelow (static_cast<int64_t> (std::ceil (longest))));
        const auto needed = mask + 2; // index mask + 1 mirrors index 0
        lineMask[k] = mask;

        for (size_t c = 0; c < 2; ++c)
        {
            auto& storage = lines[c][k];

            if (storedLength[c][k] != needed)
            {
                const auto capacity = storage.getCapacity();

                if (! (capacity >= needed && capacity < 2 * needed))
                    storage.allocate (needed);

                // The stored length always covers what the mask can reach, so the
                // clear below leaves nothing stale behind in reused storage.
                storedLength[c][k] = needed;
            }

            lineData[c][k] = storage.get();
            storage.clear (storedLength[c][k]);
        }

        writePosition[k] = 0;
    }
}

void Diffuser::resetModulationSmoothers (int steps, float modRate, float modDepth) noexcept
{
    rateSmoother.reset (steps);
    rateSmoother.setCurrentAndTargetValue (modRate);
    depthSmoother.reset (steps);
    depthSmoother.setCurrentAndTargetValue (modDepth);
}

void Diffuser::reset (int numStagesWithShape, float shape, float modRate, float modDepth,
                      float distance, float spread, float stereo) noexcept
{
    rateSmoother.setCurrentAndTargetValue (modRate);
    depthSmoother.setCurrentAndTargetValue (modDepth);

    for (int k = 0; k < numStages; ++k)
        coef[(size_t) k] = k < numStagesWithShape ? shape : 1.0f;

    distanceValue = distance;
    spreadValue = spread;
    stereoValue = stereo;
    distanceSmoother.jumpTo (distance);
    spreadSmoother.jumpTo (spread);
    stereoSmoother.jumpTo (stereo);

    clearLines();

    writePosition.fill (0);
    slewing = true;
}

void Diffuser::clearLines() noexcept
{
    for (size_t c = 0; c < 2; ++c)
        for (size_t k = 0; k < numStages; ++k)
            lines[c][k].clear (storedLength[c][k]);

    // The interpolators' memories hold the last sample read: left alone they
    // would leak a little of the cleared sound back into the empty lines.
    for (auto& m : memory)
        m.fill (0.0f);
}

void Diffuser::clearStageLines (int k) noexcept
{
    for (size_t c = 0; c < 2; ++c)
        lines[c][(size_t) k].clear (storedLength[c][(size_t) k]);
}

size_t Diffuser::getLineMemoryBytes() const noexcept
{
    size_t bytes = 0;

    for (const auto& channel : lines)
        for (const auto& line : channel)
            bytes += sizeof (float) * static_cast<size_t> (line.getCapacity());

    return bytes;
}

//==============================================================================
void Diffuser::setModulationTargets (float modRate, float modDepth) noexcept
{
    rateSmoother.setTargetValue (modRate);
    depthSmoother.setTargetValue (modDepth);
}

void Diffuser::setSizeValues (float distance, float spread, float stereo) noexcept
{
    distanceValue = distance;
    spreadValue = spread;
    stereoValue = stereo;
}

void Diffuser::setInertia (float inertiaSeconds) noexcept
{
    inertiaCoefficient = SizeSmoother::coefficientFor (inertiaSeconds, sampleRate);
}

void Diffuser::setStageTargets (int numStagesWithShape, float shape) noexcept
{
    for (int k = 0; k < numStages; ++k)
    {
        if (k < numStagesWithShape)
        {
            target[(size_t) k] = shape;

            // A stage coming back into use starts empty.
            if (shape < 1.0f && coef[(size_t) k] >= 1.0f)
                clearStageLines (k);
        }
        else
        {
            target[(size_t) k] = 1.0f;
        }
    }

    slewing = true;
}

//==============================================================================
void Diffuser::advance (float inputGain) noexcept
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
    const __m128 two = _mm_set1_ps (2.0f);
    const __m128 three = _mm_set1_ps (3.0f);
    const __m128 signMask = _mm_set1_ps (-0.0f);
    const __m128 rateV = _mm_set1_ps (rate);
    const __m128 gainV = _mm_set1_ps (inputGain);
    const __m128 half = _mm_set1_ps (0.5f);
    const __m128 slewOffset = _mm_set1_ps (0.001f);
    const __m128 slewScale = _mm_set1_ps (0.000108f);

    for (int q = 0; q < numGroups; ++q)
    {
        const auto o = (size_t) (4 * q);

        // Modulators: a triangle bent by a smoothstep, +1 at phase 0, -1 at phase 0.5.
        __m128 ph = _mm_load_ps (&phase[o]);
        ph = _mm_add_ps (ph, _mm_mul_ps (_mm_mul_ps (_mm_load_ps (&increment[o]), rateV), gainV));
        ph = _mm_sub_ps (ph, _mm_cvtepi32_ps (_mm_cvttps_epi32 (ph)));
        _mm_store_ps (&phase[o], ph);

        const __m128 t = _mm_andnot_ps (signMask, _mm_sub_ps (_mm_mul_ps (two, ph), one));
        const __m128 h = _mm_mul_ps (_mm_mul_ps (_mm_sub_ps (three, _mm_mul_ps (two, t)), t), t);
        _mm_store_ps (&lfo[o], _mm_sub_ps (_mm_mul_ps (two, h), one));
    }

    if (slewing)
    {
        int atOrAboveOne = 0;
        int offTarget = 0;

        for (int q = 0; q < numGroups; ++q)
        {
            const auto o = (size_t) (4 * q);

            // Coefficient slew: a limited step toward the target, never past it.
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

        // Settled: the coefficients, their sines and the active count stay as they are.
        slewing = offTarget != 0;
    }

    const __m128 floorV = _mm_set1_ps (stageFloor);
    const __m128 fractionOffset = _mm_set1_ps (0.618f);
    const __m128 distV = _mm_set1_ps (dist);
    const __m128 sprV = _mm_set1_ps (spr);
    const __m128 stV = _mm_set1_ps (st);
    const __m128 depthV = _mm_set1_ps (depth);
    const __m128i oneI = _mm_set1_epi32 (1);

    for (int q = 0; q < numGroups; ++q)
    {
        const auto o = (size_t) (4 * q);
        const __m128 core = _mm_add_ps (_mm_mul_ps (_mm_load_ps (&basePrime[o]), sprV), distV);
        const __m128 offset = _mm_mul_ps (stV, _mm_load_ps (&stereoPrime[o]));
        const __m128i mask = _mm_load_si128 (reinterpret_cast<const __m128i*> (&lineMask[o]));
        const __m128i newest = _mm_sub_epi32 (_mm_load_si128 (reinterpret_cast<const __m128i*> (&writePosition[o])), oneI);

        for (size_t c = 0; c < 2; ++c)
        {
            // The right channel subtracts the stereo offset and follows the modulator of stage k + 12.
            const __m128 base = _mm_max_ps (c == 0 ? _mm_add_ps (core, offset) : _mm_sub_ps (core, offset), floorV);
            const __m128 modulator = _mm_load_ps (&lfo[c == 0 ? o : (o + 12) % numStages]);
            const __m128 pos = _mm_add_ps (base, _mm_mul_ps (_mm_min_ps (depthV, _mm_sub_ps (base, floorV)), modulator));
            _mm_store_ps (&position[c][o], pos);

            // pos - 0.618 is at least 1, so truncation is the floor.
            const __m128i whole = _mm_cvttps_epi32 (_mm_sub_ps (pos, fractionOffset));
            const __m128 frac = _mm_sub_ps (pos, _mm_cvtepi32_ps (whole));
            _mm_store_ps (&allpassCoef[c][o], _mm_div_ps (_mm_sub_ps (one, frac), _mm_add_ps (one, frac)));

            const __m128i j = _mm_and_si128 (_mm_sub_epi32 (newest, whole), mask);
            _mm_store_si128 (reinterpret_cast<__m128i*> (&readIndex[c][o]), j);
        }
    }
}

void Diffuser::process (float& left, float& right) noexcept
{
    float xl = left;
    float xr = right;
    const int n = activeStages;

    // The two chains do not depend on each other: running them side by side
    // gives the same result as left first, then right, in half the latency.
    for (int k = 0; k < n; ++k)
    {
        const auto s = (size_t) k;
        float* const lineL = lineData[0][s];
        float* const lineR = lineData[1][s];
        const int jl = readIndex[0][s];
        const int jr = readIndex[1][s];

        const float vl = lineL[jl] + allpassCoef[0][s] * (lineL[jl + 1] - memory[0][s]);
        const float vr = lineR[jr] + allpassCoef[1][s] * (lineR[jr + 1] - memory[1][s]);
        memory[0][s] = vl;
        memory[1][s] = vr;

        const float c = coef[s];
        const float sn = sineCoef[s];
        const float wl = c * vl + sn * xl;
        const float wr = c * vr + sn * xr;

        const int w = writePosition[s];
        lineL[w] = wl;
        lineR[w] = wr;

        // Index mask + 1 mirrors index 0, so that a read at the end needs no wrap.
        if (w == 0)
        {
            const auto mirror = lineMask[s] + 1;
            lineL[mirror] = wl;
            lineR[mirror] = wr;
        }

        xl = c * xl - sn * vl;
        xr = c * xr - sn * vr;
    }

    // Advance the write positions of the stages that ran.
    const __m128i oneI = _mm_set1_epi32 (1);
    const __m128i activeV = _mm_set1_epi32 (n);

    for (int q = 0; q < numGroups; ++q)
    {
        const auto o = (size_t) (4 * q);
        const __m128i stageIndex = _mm_setr_epi32 (4 * q, 4 * q + 1, 4 * q + 2, 4 * q + 3);
        const __m128i ran = _mm_and_si128 (_mm_cmplt_epi32 (stageIndex, activeV), oneI);
        const __m128i mask = _mm_load_si128 (reinterpret_cast<const __m128i*> (&lineMask[o]));
        auto* w = reinterpret_cast<__m128i*> (&writePosition[o]);
        _mm_store_si128 (w, _mm_and_si128 (_mm_add_epi32 (_mm_load_si128 (w), ran), mask));
    }

    left = xl;
    right = xr;
}

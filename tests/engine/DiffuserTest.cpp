/*
 * Tests of the diffuser, a chain of up to 24 lattice stages per channel, each reading its own line
 * at a modulated fractional position. setUp prepares and configures a diffuser in one fixed order.
 * ReferenceDiffuser copies its starting state through DiffuserProbe and then recomputes every
 * sample plainly, so the vectorised code can be compared bit for bit. Further tests drive single
 * samples, pairs and quads through the same signal, render on every vector target, and check
 * sizes, energy, stage gliding, line resets, the modulation floor, buffer placement and the
 * SizeSmoother glide.
 */
#include "processor/engine/diffuser/Diffuser.h"
#include "support/DiffuserProbe.h"
#include "support/VectorPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace
{
// The sample rate shared by setUp and by ReferenceDiffuser's increments and millisecond
// conversions, so the diffuser and its reference must both run at it.
constexpr double rate = 48000.0;

// Field order matters: every brace-initialised setup lists stages, shape, modulation rate and
// depth, distance, spread, stereo and inertia in this order.
struct DiffuserSetup
{
    int stages = 24;
    float shape = 0.5f;
    float modRate = 1.0f, modDepth = 0.5f;
    float distance = 1.0f, spread = 1.0f, stereo = 1.0f;
    float inertia = 0.0f;
};

/** Sizes so small that stages read the sample just written: never paired. */
DiffuserSetup tinySizes() { return { 24, 0.5f, 1.0f, 0.5f, 0.01f, 0.01f, 3.0f, 0.0f }; }

// The same rate, depth and inertia that the bitwise reference test uses, so several tests can
// share one moving, modulated setup.
DiffuserSetup glidingWithDeepModulation() { return { 24, 0.5f, 3.7f, 2.5f, 1.0f, 1.0f, 1.0f, 0.05f }; }

// Preparing with 3.0 sizes every line for a size scale of 3 (see the bound checked in
// SizesAt48kHzFollowTheTables). The modulation smoothers are reset over 2400 samples, a reset is
// begun from the full settings, and only then are the modulation, size, inertia and stage targets
// set.
void setUp (Diffuser& d, const DiffuserSetup& s)
{
    d.prepare (rate, 3.0f);
    d.resetModulationSmoothers (2400, s.modRate, s.modDepth);
    d.beginReset (DiffuserSettings { s.stages, s.shape, s.modRate, s.modDepth, s.distance, s.spread, s.stereo });
    d.setModulationTargets (s.modRate, s.modDepth);
    d.setSizeValues (s.distance, s.spread, s.stereo);
    d.setInertia (s.inertia);
    d.setStageTargets (s.stages, s.shape);
}

/** The diffuser written plainly, one stage and one channel at a time, left
    before right: the vectorised one must give the same bits. */
struct ReferenceDiffuser
{
    // Copies phases, coefficients, targets, delays and masks from the diffuser after setUp, so
    // both start from the same state and every later difference comes from the processing.
    explicit ReferenceDiffuser (const Diffuser& d)
    {
        for (int k = 0; k < 24; ++k)
        {
            phase[k] = DiffuserProbe::getPhase (d, k);
            coef[k] = DiffuserProbe::getCoefficient (d, k);
            target[k] = DiffuserProbe::getTarget (d, k);
            // Each modulator runs at its table integer divided by 199 Hz, turned into cycles per
            // sample; the float-to-double-to-float casts keep the reference's rounding equal to
            // the diffuser's.
            increment[k] = static_cast<float> (static_cast<double> (static_cast<float> (Diffuser::rateIntegers[(size_t) k]) / 199.0f) / rate);
            basePrime[k] = DiffuserProbe::getBaseDelaySamples (d, k);
            stereoPrime[k] = DiffuserProbe::getStereoOffsetSamples (d, k);
            mask[k] = DiffuserProbe::getLineMask (d, k);

            // Each line holds mask + 2 samples: index mask + 1 mirrors index 0 (see step), so
            // reading j + 1 at j == mask needs no wrap.
            for (int c = 0; c < 2; ++c)
                line[c][k].assign ((size_t) mask[k] + 2, 0.0f);
        }
    }

    // Stages below n glide towards shape and the rest towards 1, where a stage passes its input
    // unchanged and can be skipped.
    void setStageTargets (int n, float shape)
    {
        for (int k = 0; k < 24; ++k)
        {
            target[k] = k < n ? shape : 1.0f;

            // A stage whose coefficient already reached 1 is emptied when it comes back into use;
            // one still gliding keeps its lines (see
            // AStageBackInUseStartsEmptyOnlyAfterItReachedOne).
            if (k < n && shape < 1.0f && coef[k] >= 1.0f)
                for (auto& l : line)
                    std::fill (l[k].begin(), l[k].end(), 0.0f);
        }
    }

    // One stereo sample through the whole chain. g scales the modulator advance, so at g = 0 the
    // phases stand still.
    void step (float rateHz, float depthFactor, float g, float dist, float spr, float st, float& left, float& right)
    {
        float lfo[24];

        for (int k = 0; k < 24; ++k)
        {
            phase[k] = phase[k] + increment[k] * rateHz * g;
            // Subtracting the integer part wraps a non-negative phase into [0, 1).
            phase[k] = phase[k] - static_cast<float> (static_cast<int> (phase[k]));
            // A triangle shaped by a smoothstep: phase 0 gives t = 1 and lfo = 1, phase 0.25 gives
            // t = 0.5, h = 0.5 and lfo = 0, phase 0.5 gives lfo = -1.
            const float t = std::abs (2.0f * phase[k] - 1.0f);
            const float h = (3.0f - 2.0f * t) * t * t;
            lfo[k] = 2.0f * h - 1.0f;
        }

        float s[24];

        for (int k = 0; k < 24; ++k)
        {
            // The slew limit grows with the coefficient's size. From 0.5 towards 1 it starts near
            // 2.7e-5 per sample; integrating gives about 12800 samples to reach 1, the figure
            // UnusedStagesGlideToOneAndAreSkipped relies on.
            const float limit = (0.5f * std::abs (coef[k]) + 0.001f) * 0.000108f;
            const float d = target[k] - coef[k];
            const float sign = d > 0.0f ? 1.0f : (d < 0.0f ? -1.0f : 0.0f);
            float next = coef[k] + sign * std::min (std::abs (d), limit);
            // Clamping between the old value and the target keeps a step from overshooting, so a
            // coefficient lands exactly on its target, 1.0 included.
            next = std::max (next, std::min (coef[k], target[k]));
            next = std::min (next, std::max (coef[k], target[k]));
            coef[k] = next;
            // With c² + s² = 1 each stage is a rotation of input and line, which keeps the energy
            // that PreservesEnergy measures.
            s[k] = std::sqrt (1.0f - coef[k] * coef[k]);
        }

        // Trailing stages at exactly 1 are left out; at least one stage always runs, so shape 1
        // leaves one active stage.
        int n = 24;
        while (n > 1 && coef[n - 1] >= 1.0f)
            --n;

        // Modulation depth in samples: the 2 ms span (96 samples at 48 kHz) scaled by the depth
        // factor and by the square root of 0.1 / rate, so faster modulation swings less. Rate 1
        // Hz, depth 0.5 gives about 15.2 samples.
        const float depth = std::sqrt (0.1f / rateHz) * depthFactor * (float) (2.0 * rate * 0.001);
        // Distance in samples at 40 ms per unit: 1920 at 48 kHz and distance 1, the 1920 the other
        // tests add per stage.
        const float distSamples = dist * (float) (40.0 * rate * 0.001);

        for (int c = 0; c < 2; ++c)
        {
            // The stereo offset enters with a plus sign on the left and a minus sign on the right;
            // for stage 23 the offset is -117.36, so the left sits shorter.
            const float sigma = c == 0 ? 1.0f : -1.0f;
            float x = c == 0 ? left : right;

            for (int k = 0; k < n; ++k)
            {
                // Positions never go below 1.6181 samples, and the swing is capped at the distance
                // to that floor, so modulation cannot push a stage under it.
                const float base = std::max (1.6181f, basePrime[k] * spr + distSamples + sigma * st * stereoPrime[k]);
                // The right channel reads the modulator twelve stages away, so its stage positions
                // move differently from the left's.
                const float pos = base + std::min (depth, base - 1.6181f) * lfo[(k + 12 * c) % 24];
                // i is chosen so that d lies in [0.618, 1.618), which keeps the allpass
                // coefficient a within about ±0.236. A whole position such as 10 gives i = 9, d =
                // 1 and a = 0: an exact 10-sample delay.
                const int i = static_cast<int> (std::floor (pos - 0.618f));
                const float d = pos - static_cast<float> (i);
                const float a = (1.0f - d) / (1.0f + d);
                auto& l = line[c][k];
                int& w = write[c][k];
                // w - 1 is the sample last written, so j lies i samples before it; the mask wraps
                // the index because each line's length is a power of two.
                const int j = (w - 1 - i) & mask[k];
                // First-order allpass interpolation between the two neighbouring samples, fed back
                // through memory, the previous interpolated output.
                const float v = l[(size_t) j] + a * (l[(size_t) j + 1] - memory[c][k]);
                memory[c][k] = v;
                // The lattice: shape 0 writes the input and passes on -v, an inverted pure delay;
                // coefficient 1 writes v back and passes the input unchanged.
                const float out = coef[k] * v + s[k] * x;
                l[(size_t) w] = out;
                // Keeps the guard copy at mask + 1 equal to index 0 for the j + 1 read.
                if (w == 0)
                    l[(size_t) mask[k] + 1] = out;
                w = (w + 1) & mask[k];
                x = coef[k] * x - s[k] * v;
            }

            (c == 0 ? left : right) = x;
        }
    }

    float phase[24], coef[24], target[24], increment[24], basePrime[24], stereoPrime[24];
    int mask[24];
    std::vector<float> line[2][24];
    // Write positions and interpolation memories start at zero, as the reference expects of a
    // freshly set-up diffuser.
    int write[2][24] {};
    float memory[2][24] {};
};

// Uniform noise in [-1, 1).
float noise (juce::Random& r) { return r.nextFloat() * 2.0f - 1.0f; }
} // namespace

TEST (Diffuser, SizesAt48kHzFollowTheTables)
{
    Diffuser d;
    // Prepared at 48 kHz with size scale 3: stage 23 has 5295 base samples and a 32768-sample
    // line, stage 0 has no base delay.
    d.prepare (rate, 3.0f);

    EXPECT_EQ (DiffuserProbe::getBaseDelaySamples (d, 23), 5295.0f);
    EXPECT_NEAR (DiffuserProbe::getStereoOffsetSamples (d, 23), -117.36f, 0.01f);
    EXPECT_EQ (DiffuserProbe::getLineMask (d, 23), 32767);
    EXPECT_EQ (DiffuserProbe::getLineLength (d, 0, 23), 32768);
    EXPECT_EQ (DiffuserProbe::getLineLength (d, 1, 23), 32768);
    EXPECT_EQ (DiffuserProbe::getBaseDelaySamples (d, 0), 0.0f);

    // Every line holds the longest position it can be asked for.
    for (int k = 0; k < 24; ++k)
    {
        // The longest position a stage can be asked for: scale 3 times depth span, base, distance
        // and stereo offset. For stage 23 that is 3 × (96 + 5295 + 1920 + 117.36) ≈ 22285, and the
        // mask 32767 lies between it and twice it.
        const auto longest = 3.0 * (96.0 + (double) DiffuserProbe::getBaseDelaySamples (d, k) + 1920.0 + std::abs ((double) DiffuserProbe::getStereoOffsetSamples (d, k)));
        EXPECT_GE (DiffuserProbe::getLineMask (d, k), longest) << k;
        EXPECT_LT (DiffuserProbe::getLineMask (d, k), 2 * longest) << k;
    }

    // Distance 1, spread 1, stereo 1, no modulation: stage 23 sits at 5295 + 1920 -/+ 117.36.
    setUp (d, { 24, 0.5f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f });
    // Modulation depth 0 here, so one advance gives exact positions: base plus distance, minus or
    // plus the stereo offset.
    d.advance (1.0f);
    EXPECT_NEAR (DiffuserProbe::getPosition (d, 0, 23), 5295.0f + 1920.0f - 117.36f, 0.01f);
    EXPECT_NEAR (DiffuserProbe::getPosition (d, 1, 23), 5295.0f + 1920.0f + 117.36f, 0.01f);
}

using sylvane::test::vectorPaths;
using sylvane::test::name;

// The reference receives the smoothed size values read from the diffuser each sample, so size
// smoothing is checked elsewhere and only the chain itself is compared.
TEST (Diffuser, GivesTheSameBitsAsThePlainOneStageAtATime)
{
    // With block starts, as the engine runs it, blocks in which nothing moves
    // skip the smoothing steps: that must not show either. Each target is
    // checked on its own.
    for (const auto path : vectorPaths())
    for (const bool blockStarts : { false, true })
    {
        Diffuser d;
        // setVectorPath returns the path it took; asserting equality guarantees the path under
        // test really runs.
        ASSERT_EQ (DiffuserProbe::setVectorPath (d, path), path);
        DiffuserSetup s;
        s.modRate = 3.7f;
        s.modDepth = 2.5f;
        s.inertia = 0.05f;
        setUp (d, s);

        // Built after setUp, so it copies the state that the initial targets and reset produced.
        ReferenceDiffuser ref (d);
        juce::Random random (7);
        float dist = 1.0f, spr = 1.0f, st = 1.0f;

        for (int block = 0; block < 120; ++block)
        {
            // Move the targets now and then: slew, clearing, active count and glides all take part.
            if (block == 20) { d.setStageTargets (12, 0.8f); ref.setStageTargets (12, 0.8f); }
            if (block == 60) { d.setStageTargets (20, 0.3f); ref.setStageTargets (20, 0.3f); }
            if (block == 40) d.setSizeValues (0.4f, 1.0f, 2.5f);
            // Repeats block 60's targets: setting the same targets twice must not change the bits
            // either.
            if (block == 80) { d.setStageTargets (20, 0.3f); ref.setStageTargets (20, 0.3f); }

            if (blockStarts)
                d.beginBlock();

            for (int i = 0; i < 512; ++i)
            {
                float l = noise (random), r = noise (random);
                float rl = l, rr = r;
                // From block 100 the gain is 0, so the last 20 blocks check frozen modulators too.
                const float g = block < 100 ? 1.0f : 0.0f;

                d.advance (g);
                d.process (l, r);

                dist = DiffuserProbe::getSmoothedDistance (d);
                spr = DiffuserProbe::getSmoothedSpread (d);
                st = DiffuserProbe::getSmoothedStereo (d);
                ref.step (s.modRate, s.modDepth, g, dist, spr, st, rl, rr);

                ASSERT_EQ (l, rl) << block << ":" << i << (blockStarts ? " with block starts, " : ", ") << name (path);
                ASSERT_EQ (r, rr) << block << ":" << i << (blockStarts ? " with block starts, " : ", ") << name (path);
            }
        }
    }
}

// With shape 1 every stage leaves its input unchanged, so each output must equal its input bit for
// bit and only one stage stays active.
TEST (Diffuser, ShapeOnePassesTheInputStraightThrough)
{
    Diffuser d;
    DiffuserSetup s;
    s.shape = 1.0f;
    setUp (d, s);
    juce::Random random (3);

    for (int i = 0; i < 20000; ++i)
    {
        const float x = noise (random), y = noise (random);
        float l = x, r = y;
        d.advance (1.0f);
        d.process (l, r);
        ASSERT_EQ (l, x) << i;
        ASSERT_EQ (r, y) << i;
    }

    EXPECT_EQ (DiffuserProbe::getActiveStages (d), 1);
}

// Stereo 0 and depth 0 make every position a whole number, base + 1920, so an impulse comes out
// once after the summed delays; each stage inverts, so an odd stage count flips the sign. One
// stage gives 0 + 1920 samples and sign -1.
TEST (Diffuser, ShapeZeroIsASeriesOfPureDelaysInvertedOncePerStage)
{
    // Whole-sample positions (stereo 0, no modulation) make every stage an exact delay.
    for (const int stages : { 1, 3, 24 })
    {
        Diffuser d;
        DiffuserSetup s;
        s.stages = stages;
        s.shape = 0.0f;
        s.modDepth = 0.0f;
        s.stereo = 0.0f;
        setUp (d, s);

        int total = 0;
        for (int k = 0; k < stages; ++k)
            total += static_cast<int> (DiffuserProbe::getBaseDelaySamples (d, k)) + 1920;

        const float expectedSign = stages % 2 == 0 ? 1.0f : -1.0f;
        int found = -1;

        for (int i = 0; i <= total + 10; ++i)
        {
            float l = i == 0 ? 1.0f : 0.0f, r = i == 0 ? 0.5f : 0.0f;
            d.advance (1.0f);
            d.process (l, r);

            if (l != 0.0f)
            {
                // A second non-zero left output would mean some stage is not an exact delay.
                ASSERT_EQ (found, -1) << "a single echo only, stages " << stages;
                found = i;
                EXPECT_FLOAT_EQ (l, expectedSign);
                EXPECT_FLOAT_EQ (r, 0.5f * expectedSign);
            }
        }

        EXPECT_EQ (found, total) << stages;
    }
}

// A 0.1 s noise burst followed by about 31 s of silence lets the tail drain; the output energy
// must match the input's within 2 %.
TEST (Diffuser, PreservesEnergy)
{
    // The modulators start at random phases; a fixed seed keeps the measured ratio the same on every run.
    Diffuser d;
    DiffuserProbe::seedModulatorPhases (d, 2026);
    DiffuserSetup s;
    s.modDepth = 1.0f;
    setUp (d, s);

    juce::Random random (11);
    double in = 0.0, out = 0.0;

    for (int i = 0; i < 1500000; ++i)
    {
        float l = i < 4800 ? noise (random) : 0.0f;
        float r = i < 4800 ? noise (random) : 0.0f;
        in += (double) l * (double) l + (double) r * (double) r;
        d.advance (1.0f);
        d.process (l, r);
        out += (double) l * (double) l + (double) r * (double) r;
    }

    EXPECT_NEAR (out / in, 1.0, 0.02);
}

// After one advance all 24 stages run; then 23 stages glide from 0.5 to 1, which needs about 12800
// samples, so 10000 are too few and 14000 enough.
TEST (Diffuser, UnusedStagesGlideToOneAndAreSkipped)
{
    Diffuser d;
    DiffuserSetup s;
    setUp (d, s);
    d.advance (1.0f);
    EXPECT_EQ (DiffuserProbe::getActiveStages (d), 24);

    d.setStageTargets (1, 0.5f);

    // From 0.5 to 1 at the slew limit takes about 12800 samples.
    for (int i = 0; i < 10000; ++i)
        d.advance (1.0f);
    EXPECT_EQ (DiffuserProbe::getActiveStages (d), 24);

    for (int i = 0; i < 4000; ++i)
        d.advance (1.0f);
    EXPECT_EQ (DiffuserProbe::getActiveStages (d), 1);
    // The coefficient lands exactly on 1 because the glide clamps at its target.
    EXPECT_EQ (DiffuserProbe::getCoefficient (d, 1), 1.0f);
    EXPECT_EQ (DiffuserProbe::getCoefficient (d, 0), 0.5f);
}

// The lines are filled with a second of noise, 12 stages are dropped, then all 24 come back: stage
// 20 reads empty lines only if it had reached 1 (20000 samples) before, not after 100 samples.
TEST (Diffuser, AStageBackInUseStartsEmptyOnlyAfterItReachedOne)
{
    for (const bool waitUntilOne : { false, true })
    {
        Diffuser d;
        DiffuserSetup s;
        setUp (d, s);
        juce::Random random (5);

        for (int i = 0; i < 48000; ++i)
        {
            float l = noise (random), r = noise (random);
            d.advance (1.0f);
            d.process (l, r);
        }

        d.setStageTargets (12, 0.5f);

        for (int i = 0; i < (waitUntilOne ? 20000 : 100); ++i)
            d.advance (1.0f);

        d.setStageTargets (24, 0.5f);

        // What the stage reads of its lines (a reset is zeroed lazily).
        double energy = 0.0;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < DiffuserProbe::getLineLength (d, c, 20); ++i)
                energy += static_cast<double> (DiffuserProbe::readLine (d, c, 20, i)) * static_cast<double> (DiffuserProbe::readLine (d, c, 20, i));

        if (waitUntilOne)
            EXPECT_EQ (energy, 0.0);
        else
            EXPECT_GT (energy, 1.0);
    }
}

// One advance at gain 1 sets a phase, 1000 advances at gain 0 must not move it, and the next
// advance at gain 1 must.
TEST (Diffuser, ModulatorsStandStillWithTheInputGainAtZero)
{
    Diffuser d;
    setUp (d, {});
    d.advance (1.0f);
    const auto before = DiffuserProbe::getPhase (d, 5);

    for (int i = 0; i < 1000; ++i)
        d.advance (0.0f);

    EXPECT_EQ (DiffuserProbe::getPhase (d, 5), before);

    d.advance (1.0f);
    EXPECT_NE (DiffuserProbe::getPhase (d, 5), before);
}

// Depth 3 at 0.1 Hz asks for a 288-sample swing at 48 kHz, far more than the tiny base positions,
// so the cap at base - 1.6181 is what holds every position at the floor.
TEST (Diffuser, ModulationSwingStaysAboveTheFloor)
{
    // Tiny sizes with full modulation: every position stays at 1.6181 samples or more.
    Diffuser d;
    DiffuserSetup s;
    s.distance = 0.01f;
    s.spread = 0.01f;
    s.stereo = 0.0f;
    s.modRate = 0.1f;
    s.modDepth = 3.0f;
    setUp (d, s);

    for (int i = 0; i < 48000; ++i)
    {
        d.advance (1.0f);
        for (int k = 0; k < 24; ++k)
            for (int c = 0; c < 2; ++c)
                ASSERT_GE (DiffuserProbe::getPosition (d, c, k), 1.6181f - 1.0e-4f);
    }
}

// A second preparation at the same rate keeps every line's buffer but draws new modulator start
// phases; at 96 kHz stage 23's line doubles to 65536 samples.
TEST (Diffuser, RepeatedPreparationKeepsEveryLine)
{
    Diffuser d;
    d.prepare (rate, 3.0f);

    const float* before[2][24];
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < 24; ++k)
            before[c][k] = DiffuserProbe::getLineData (d, c, k);

    const auto phase = DiffuserProbe::getPhase (d, 0);
    d.prepare (rate, 3.0f);

    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < 24; ++k)
            EXPECT_EQ (DiffuserProbe::getLineData (d, c, k), before[c][k]) << c << ":" << k;

    EXPECT_NE (DiffuserProbe::getPhase (d, 0), phase) << "new random start phases";

    d.prepare (96000.0, 3.0f);
    EXPECT_EQ (DiffuserProbe::getLineMask (d, 23), 65535);
}

// Each stage's left line begins on a 4096-byte boundary, and its right-channel data begins one
// float after the left's.
TEST (Diffuser, EveryLineStartsAtTheSamePlaceWithinAPage)
{
    // All stages write at one position, so this keeps a sample's writes on one
    // place within a page, whatever the allocator did before.
    for (const auto sampleRate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        Diffuser d;
        d.prepare (sampleRate, 3.0f);

        for (int k = 0; k < 24; ++k)
        {
            const auto address = reinterpret_cast<std::uintptr_t> (DiffuserProbe::getLineData (d, 0, k));
            EXPECT_EQ (address % 4096, 0u) << sampleRate << " Hz, stage " << k;
            EXPECT_EQ (DiffuserProbe::getLineData (d, 1, k), DiffuserProbe::getLineData (d, 0, k) + 1);
        }
    }
}

TEST (SizeSmoother, InertiaCoefficientAndCompensatedGlide)
{
    // Inertia 0 gives coefficient 0, no smoothing. Otherwise the coefficient is 2^(-9.576038 /
    // (inertia × rate)); at 5 s and 48 kHz the divisor is 240000.
    EXPECT_EQ (SizeSmoother::coefficientFor (0.0f, 48000.0f), 0.0f);
    EXPECT_NEAR (SizeSmoother::coefficientFor (5.0f, 48000.0f), std::exp2 (-9.576038 / 240000.0), 1.0e-6);

    // The fast exponential must stay within 0.1 % of std::exp2 from -0.3 down to -20.
    for (const float x : { -0.3f, -1.0f, -2.5f, -7.9f, -20.0f })
        EXPECT_NEAR (SizeSmoother::fastExp2 (x) / std::exp2 (x), 1.0, 1.0e-3) << x;

    // Two stages reach 99 % of a step in the inertia time.
    const auto a = SizeSmoother::coefficientFor (1.0f, 48000.0f);
    SizeSmoother s;
    s.jumpTo (1.0f);
    float y = 0.0f;
    for (int i = 0; i < 48000; ++i)
        y = s.next (2.0f, a);
    EXPECT_NEAR (y, 1.99f, 0.002f);

    // A tiny step at the longest inertia: uncompensated, each increment would be
    // below half an ulp and the glide would stall short of the target.
    const auto slow = SizeSmoother::coefficientFor (5.0f, 48000.0f);
    s.jumpTo (1.0f);
    for (int i = 0; i < 48000 * 30; ++i)
        y = s.next (1.0001f, slow);
    EXPECT_NEAR (y, 1.0001f, 2.0e-7f);
}

// Two diffusers with equal seeds and setups: one always runs one sample at a time, the other takes
// four or two samples together whenever it may, and every output must match bit for bit.
TEST (Diffuser, ChainsRunTogetherGiveTheSameBitsAsOneSampleAtATime)
{
    struct Scenario
    {
        const char* name;
        DiffuserSetup setup;
        bool expectPairs;
    };

    const auto tiny = tinySizes();
    const auto gliding = glidingWithDeepModulation();

    const Scenario scenarios[] {
        { "default sizes", DiffuserSetup {}, true },
        { "gliding, deep modulation", gliding, true },
        // Stages reading the sample just written: never paired.
        { "tiny sizes", tiny, false },
    };

    for (const auto path : vectorPaths())
    {
        for (const auto& scenario : scenarios)
        {
            const auto made = [&]
            {
                auto d = std::make_unique<Diffuser>();
                DiffuserProbe::seedModulatorPhases (*d, 11);
                EXPECT_EQ (DiffuserProbe::setVectorPath (*d, path), path);
                setUp (*d, scenario.setup);
                return d;
            };

            auto single = made();
            auto paired = made();
            juce::Random random (3);
            int pairedBlocks = 0, quads = 0;
            // Builds the failure message naming scenario, path, block and sample.
            const auto where = [&] (int block, int i) { return std::string (scenario.name) + ", " + name (path) + ", block " + std::to_string (block) + ", sample " + std::to_string (i); };

            for (int block = 0; block < 160; ++block)
            {
                for (auto* d : { single.get(), paired.get() })
                {
                    // An odd stage count after a slew, lines reset, a size glide, all stages back.
                    if (block == 20) d->setStageTargets (7, scenario.setup.shape);
                    // A reset begun without settings at block 70; continueReset(512), called on
                    // every block, carries it on.
                    if (block == 70) d->beginReset();
                    if (block == 90) d->setSizeValues (scenario.setup.distance * 1.3f, scenario.setup.spread, scenario.setup.stereo);
                    if (block == 120) d->setStageTargets (24, 0.7f);

                    d->continueReset (512);
                    d->beginBlock();
                }

                // Odd block lengths shift which write position starts a pair.
                const int length = block % 3 == 0 ? 511 : 512;
                // Pairing is decided once per block after beginBlock, whereas quads are checked
                // before every group.
                const bool pairs = paired->canPair();
                pairedBlocks += pairs ? 1 : 0;

                for (int i = 0; i < length;)
                {
                    if (paired->canQuad() && i + 3 < length)
                    {
                        float io[8], expected[8];

                        for (int c = 0; c < 8; ++c)
                            io[c] = expected[c] = noise (random);

                        for (int s = 0; s < 4; ++s)
                        {
                            single->advance (1.0f);
                            single->process (expected[2 * s], expected[2 * s + 1]);
                        }

                        const float gains[4] { 1.0f, 1.0f, 1.0f, 1.0f };
                        paired->advanceQuad (gains);
                        paired->processQuad (io);
                        ++quads;

                        for (int c = 0; c < 8; ++c)
                            ASSERT_EQ (io[c], expected[c]) << where (block, i) << ", four together, lane " << c;

                        i += 4;
                    }
                    else if (pairs && i + 1 < length)
                    {
                        float io[4] { noise (random), noise (random), noise (random), noise (random) };
                        float expected[4] { io[0], io[1], io[2], io[3] };
                        single->advance (1.0f);
                        single->process (expected[0], expected[1]);
                        single->advance (1.0f);
                        single->process (expected[2], expected[3]);
                        // Both ways of advancing a pair.
                        if (block % 2 == 0)
                        {
                            paired->advancePair (1.0f, 1.0f);
                        }
                        else
                        {
                            paired->advance (1.0f, 0);
                            paired->advance (1.0f, 1);
                        }

                        paired->processPair (io);

                        for (int c = 0; c < 4; ++c)
                            ASSERT_EQ (io[c], expected[c]) << where (block, i) << ", lane " << c;

                        i += 2;
                    }
                    else
                    {
                        float l = noise (random), r = noise (random);
                        float el = l, er = r;
                        single->advance (1.0f);
                        single->process (el, er);
                        paired->advance (1.0f);
                        paired->process (l, r);
                        ASSERT_EQ (l, el) << where (block, i);
                        ASSERT_EQ (r, er) << where (block, i);
                        ++i;
                    }
                }
            }

            // Four together only on targets whose vectors hold four pairs (and where
            // every stage reads four samples back).
            if (! DiffuserTargets::kernelsFor (path).runsQuads || ! scenario.expectPairs)
                EXPECT_EQ (quads, 0) << scenario.name << ", " << name (path);
            else
                EXPECT_GT (quads, 1000) << scenario.name << ", " << name (path);

            // Tiny sizes must never pair; the other scenarios must pair in over 60 of the 160
            // blocks.
            if (scenario.expectPairs)
                EXPECT_GT (pairedBlocks, 60) << scenario.name << ", " << name (path);
            else
                EXPECT_EQ (pairedBlocks, 0) << scenario.name << ", " << name (path);
        }
    }
}

namespace
{
/** A diffuser run as the engine runs it (four or two samples together when it
    may), through moving targets, a reset, a size glide and a frozen stretch,
    on one target: every output sample, in order. */
std::vector<float> renderOn (DiffuserTarget target, const DiffuserSetup& setup)
{
    // Fixed seed 5 and the requested target, so renders on different targets start alike.
    Diffuser d;
    DiffuserProbe::seedModulatorPhases (d, 5);
    EXPECT_EQ (DiffuserProbe::setVectorPath (d, target), target);
    setUp (d, setup);

    juce::Random random (9);
    std::vector<float> out;

    for (int block = 0; block < 100; ++block)
    {
        if (block == 10) d.setStageTargets (9, setup.shape * 0.5f);
        if (block == 30) d.beginReset();
        if (block == 45) d.setSizeValues (setup.distance * 0.7f, setup.spread * 1.2f, setup.stereo);
        if (block == 60) d.setModulationTargets (setup.modRate * 2.0f, setup.modDepth);
        if (block == 75) d.setStageTargets (24, 0.8f);

        // 509-sample blocks are odd, shifting where pairs and quads start; blocks 85 to 89 run
        // with gain 0 to freeze the modulators.
        d.continueReset (509);
        d.beginBlock();

        const float g = block >= 85 && block < 90 ? 0.0f : 1.0f;
        const float gains[4] { g, g, g, g };

        for (int i = 0; i < 509;)
        {
            // Two noise samples per sample, however the samples are grouped.
            float io[8];
            // Draws two noise values per sample whatever the grouping, so every render consumes
            // the same random sequence and outputs line up float for float.
            const auto draw = [&] (int samples)
            {
                for (int c = 0; c < 2 * samples; ++c)
                    io[c] = noise (random);
            };

            if (d.canQuad() && i + 3 < 509)
            {
                draw (4);
                d.advanceQuad (gains);
                d.processQuad (io);
                out.insert (out.end(), io, io + 8);
                i += 4;
            }
            else if (d.canPair() && i + 1 < 509)
            {
                draw (2);
                d.advancePair (g, g);
                d.processPair (io);
                out.insert (out.end(), io, io + 4);
                i += 2;
            }
            else
            {
                draw (1);
                d.advance (g);
                d.process (io[0], io[1]);
                out.insert (out.end(), io, io + 2);
                ++i;
            }
        }
    }

    return out;
}
} // namespace

TEST (Diffuser, EveryTargetGivesTheSameBits)
{
    const auto tiny = tinySizes();
    const auto gliding = glidingWithDeepModulation();

    // Thirteen stages with a negative shape cover an odd chain length and negative coefficients.
    DiffuserSetup halfChain;
    halfChain.stages = 13;
    halfChain.shape = -0.6f;

    const struct
    {
        const char* name;
        DiffuserSetup setup;
    } cases[] {
        { "default sizes", DiffuserSetup {} },
        { "gliding, deep modulation", gliding },
        { "tiny sizes", tiny },
        { "13 stages, negative shape", halfChain },
    };

    const auto targets = vectorPaths();
    // Portable comes first in the list and serves as the reference each other target is compared
    // against.
    ASSERT_EQ (targets.front(), DiffuserTarget::portable);

    for (const auto& c : cases)
    {
        const auto reference = renderOn (DiffuserTarget::portable, c.setup);

        for (const auto target : targets)
        {
            const auto rendered = renderOn (target, c.setup);
            ASSERT_EQ (rendered.size(), reference.size()) << c.name << ", " << name (target);
            // Compares raw bits with memcmp, so even a sign-of-zero or NaN payload difference
            // counts; with no difference the mismatch position equals the size.
            const auto firstDifference = std::mismatch (rendered.begin(), rendered.end(), reference.begin(),
                                                        [] (float a, float b) { return std::memcmp (&a, &b, sizeof a) == 0; }).first;
            EXPECT_EQ (firstDifference - rendered.begin(), rendered.end() - rendered.begin())
                << c.name << ": " << name (target) << " differs from portable at float " << (firstDifference - rendered.begin());
        }
    }
}

TEST (Diffuser, TakesTheFastestTargetTheBuildHas)
{
    Diffuser d;

   #if SYLVANE_PORTABLE_SIMD
    // A portable build offers only the portable target; an x86-64 build takes avx2 when the
    // processor has it, otherwise sse2, and an aarch64 build takes neon.
    EXPECT_STREQ (DiffuserProbe::activeTargetName (d), "portable") << "a portable build has no other target";
    EXPECT_EQ (vectorPaths(), std::vector<DiffuserTarget> { DiffuserTarget::portable });
   #elif defined (__x86_64__) || defined (_M_X64)
    EXPECT_STREQ (DiffuserProbe::activeTargetName (d), DiffuserTargets::isAvailable (DiffuserTarget::avx2) ? "avx2" : "sse2");
   #elif defined (__aarch64__)
    EXPECT_STREQ (DiffuserProbe::activeTargetName (d), "neon");
   #endif

    // A target the build or the processor lacks is refused: the diffuser keeps its own.
    const auto before = DiffuserProbe::activeTarget (d);

    for (const auto target : { DiffuserTarget::portable, DiffuserTarget::sse2, DiffuserTarget::avx2, DiffuserTarget::neon })
    {
        // Restoring the starting target first makes each refusal fall back to that same target.
        DiffuserProbe::setVectorPath (d, before);
        const auto taken = DiffuserProbe::setVectorPath (d, target);
        EXPECT_EQ (taken, DiffuserTargets::isAvailable (target) ? target : before) << name (target);
        EXPECT_STREQ (DiffuserProbe::activeTargetName (d), name (taken));
    }
}

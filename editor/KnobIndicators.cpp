/*
 * Computes the geometry of the knob pictures as plain numbers, vectors and paths, with no drawing.
 * Each builder first rejects a value that is not finite and returns an empty result, so the
 * drawing code only draws what comes back. frac and wave are shared: wave (frac (…)) gives a
 * smooth periodic curve used by the Mod Rate wave, its envelope and the Mod Depth ring. The Mod
 * Depth ring uses two phase-shifted calls of wave as its x and y. Mod Rate and Mod Depth also take
 * the device pixel scale, so their point counts follow physical resolution up to fixed caps.
 */
#include "editor/KnobIndicators.h"

#include <cmath>

namespace knobIndicators
{

namespace
{
bool isPositiveAndFinite (float x) noexcept
{
    // One test rejects NaN, both infinities, zero and negatives.
    return std::isfinite (x) && x > 0.0f;
}
} // namespace

//==============================================================================
float frac (float x) noexcept
{
    // frac (-0.25) is -0.25, not 0.75. Callers that need [0, 1) add 1 or shift by a positive
    // offset first.
    return x - std::trunc (x);
}

float wave (float u) noexcept
{
    const auto a = std::abs (2.0f * u - 1.0f);
    // a is the distance of u from the middle, scaled to 0..1. (3 - 2a) a² is a smoothstep in 0..1,
    // and 2s - 1 maps it onto -1..1. Trace: u = 0.25 gives a = 0.5, s = 0.5 and a result of 0.
    return 2.0f * (3.0f - 2.0f * a) * a * a - 1.0f;
}

//==============================================================================
float shapeBarHeight (int barIndex, float radius, float shape) noexcept
{
    const auto full = 0.8f * radius;

    if (barIndex == 0)
        return full * shape;

    auto power = 1.0f; // shape^(i - 1), with 0^0 = 1 so that shape 0 leaves bar 1 at full height

    for (int i = 1; i < barIndex; ++i)
        power *= shape;

    // Example: shape 0.5 and r = 10 give bar 0 = 4, bar 1 = 8 × 0.75 = 6, bar 2 = 3 and bar 3 =
    // 1.5. A shape of 1 or more leaves every bar after the first at 0 or below. A negative shape
    // makes bar 0 and every other bar negative.
    return full * (1.0f - shape * shape) * power;
}

std::vector<juce::Rectangle<float>> shapeBars (juce::Point<float> centre, float radius, float shape)
{
    std::vector<juce::Rectangle<float>> bars;

    if (! std::isfinite (shape))
        return bars;

    const auto baseline = centre.y + 0.4f * radius;
    // Seven bars at this spacing span cx - 0.4r to cx + 0.4r.
    const auto spacing = 0.8f * radius / 6.0f;

    for (int i = 0; i < numShapeBars; ++i)
    {
        const auto height = shapeBarHeight (i, radius, shape);

        // The negated comparison drops heights of 0 and below, which come from a shape of 1 or
        // more or from negative shapes.
        if (! (height > 0.0f))
            continue;

        const auto x = centre.x - 0.4f * radius + static_cast<float> (i) * spacing;
        // Shifting x by 0.5 centres the 1-pixel bar on its position. The top edge sits at baseline
        // - height, so bars grow upward.
        bars.emplace_back (x - 0.5f, baseline - height, 1.0f, height);
    }

    return bars;
}

//==============================================================================
std::vector<Dot> stageDots (juce::Point<float> centre, float radius, float stages)
{
    std::vector<Dot> dots;

    if (! std::isfinite (stages))
        return dots;

    // Held just outside 1..24 before truncating, which changes no comparison below but keeps the conversion defined.
    const auto active = static_cast<int> (juce::jlimit (-1.0f, static_cast<float> (numStageDots + 1), stages));
    // Five columns at 0.18r spacing run from -0.36r to +0.36r, so the grid is centred on the knob.
    const auto first = centre - juce::Point<float> (0.36f * radius, 0.36f * radius);
    const auto spacing = 0.18f * radius;

    for (int k = 1; k <= numStageDots; ++k)
    {
        const auto row = (k - 1) / 5;
        const auto column = (k - 1) % 5;
        // Example: stages 3.7 truncates to 3, so dots 1 to 3 are large. Dot k = 24 lands at row 4,
        // column 3.
        dots.push_back ({ first + juce::Point<float> (static_cast<float> (column) * spacing, static_cast<float> (row) * spacing),
                          k <= active ? 1.0f : 0.4f });
    }

    return dots;
}

//==============================================================================
float feedbackRingDiameter (int ring, float radius) noexcept
{
    // Example: r = 20 gives ring diameters 7.5, 13.5, 19.5 and 25.5.
    return 1.5f + static_cast<float> (ring) * (radius * 0.9f / 3.0f);
}

std::array<juce::uint8, numFeedbackRings> feedbackRingAlphas (juce::uint8 colourAlpha, float feedback) noexcept
{
    std::array<juce::uint8, numFeedbackRings> alphas {};

    if (! std::isfinite (feedback))
        return alphas;

    auto alpha = static_cast<int> (colourAlpha);

    for (auto& ringAlpha : alphas)
    {
        // Limited before rounding, so that no feedback value leaves the byte range.
        alpha = juce::roundToInt (juce::jlimit (0.0f, 255.0f, static_cast<float> (alpha) * feedback));
        ringAlpha = static_cast<juce::uint8> (alpha);
    }

    return alphas;
}

//==============================================================================
MixShares mixShares (float mix) noexcept
{
    if (! std::isfinite (mix))
        return {};

    // Example: mix 0.25 gives dry 1 and wet 0.5, and mix 0.5 gives both 1. Mix 1.2 gives dry -0.4,
    // which mixSectors leaves out, and wet 1.
    return { 2.0f * juce::jmin (1.0f - mix, 0.5f), 2.0f * juce::jmin (mix, 0.5f) };
}

bool sectorHasInnerCut (float innerRadius, float side, float span) noexcept
{
    // The point 1 pixel in from both straight edges lies on the bisector at distance 1 / sin (span
    // / 2). Its offset from the centre is (side, -cot (span / 2)), so k is its y.
    const auto k = -1.0f / std::tan (span / 2.0f);
    // Example: r = 20 gives an inner radius of 9. Span π/2 gives k = -1, and 81 > 2, so the sector
    // is cut. Span 0.1 gives k ≈ -20, and 81 < 401, so the sector is filled solid.
    return innerRadius * innerRadius > side * side + k * k;
}

juce::Path discSector (juce::Point<float> centre, float radius, float side, float span, float from, float to)
{
    const auto outerRadius = 0.5f * radius;
    const auto innerRadius = 0.5f * radius - 1.0f;

    juce::Path sector;
    // The arc followed by a line back to the centre gives the pie slice whose straight edges are
    // closed by closeSubPath.
    sector.addCentredArc (centre.x, centre.y, outerRadius, outerRadius, 0.0f, from, to, true);
    sector.lineTo (centre);
    sector.closeSubPath();

    if (sectorHasInnerCut (innerRadius, side, span))
    {
        const auto k = -1.0f / std::tan (span / 2.0f);
        // A point on the inner circle at angle phi from a straight edge lies innerRadius × sin phi
        // = 1 pixel from that edge, so the inner arc starts and ends 1 pixel in.
        const auto phi = std::asin (1.0f / innerRadius);
        sector.addCentredArc (centre.x, centre.y, innerRadius, innerRadius, 0.0f, from + phi, to - phi, true);
        // This runs from the end of the inner arc to the inner corner, and closing it returns to
        // the arc's start.
        sector.lineTo (centre.x + side, centre.y + k);
        sector.closeSubPath();
        // Under non-zero winding, two sub-paths wound the same way would fill solid. Even-odd
        // leaves the inner piece as a hole.
        sector.setUsingNonZeroWinding (false);
    }

    return sector;
}

std::vector<SectorPlace> mixSectors (juce::Point<float> centre, float mix)
{
    std::vector<SectorPlace> sectors;
    const auto shares = mixShares (mix);
    constexpr auto pi = juce::MathConstants<float>::pi;
    constexpr auto twoPi = juce::MathConstants<float>::twoPi;

    if (shares.dry > 0.0f)
    {
        const auto span = shares.dry * pi;
        // The dry sector runs from 2π - span up to 2π, ending at twelve o'clock. A share of 1
        // gives span π, filling the whole left half.
        sectors.push_back ({ centre - juce::Point<float> (1.0f, 0.0f), -1.0f, span, twoPi - span, twoPi });
    }

    if (shares.wet > 0.0f)
    {
        const auto span = shares.wet * pi;
        // Example: wet 0.5 gives span π/2, which runs from twelve to three o'clock.
        sectors.push_back ({ centre + juce::Point<float> (1.0f, 0.0f), 1.0f, span, 0.0f, span });
    }

    return sectors;
}

//==============================================================================
std::optional<WaveSteps> modRateSteps (float rate, float radius, float scale) noexcept
{
    // A rate of 0 or below would double forever.
    if (! isPositiveAndFinite (rate) || ! isPositiveAndFinite (radius) || ! isPositiveAndFinite (scale))
        return std::nullopt;

    const auto devicePixelsAcross = 2.0f * radius * scale;

    // The product can overflow to infinity even when each input is finite.
    if (! std::isfinite (devicePixelsAcross))
        return std::nullopt;

    auto x = 10.0f * rate;

    // Example: rate 1, r = 20 and scale 2 give 80 pixels across. x goes 10 → 20 → 40 → 80 and
    // stops there, giving 80 points with a phase step of 2.5 / 80.
    while (x < devicePixelsAcross)
        x *= 2.0f;

    // The negated comparison also catches an x that overflowed to infinity while doubling.
    if (! (x <= static_cast<float> (maxWavePoints)))
        return std::nullopt;

    WaveSteps steps;
    steps.x = x;
    steps.numPoints = static_cast<int> (x);
    steps.positionStep = 1.0f / x;
    steps.phaseStep = 2.5f * rate / x;
    steps.xStep = 2.0f * radius / x;

    const auto half = std::floor (x / 2.0f);
    steps.halfWidth = half * steps.xStep;

    // Continuing the example: half = 40 and halfWidth = 40 × 40 / 80 = 20. The start is frac
    // (-1.25) = -0.25, which becomes 0.75, and the phase at point 40 is 0.75 + 1.25 = 2.
    auto start = frac (-half * steps.phaseStep);

    if (start < 0.0f)
        start += 1.0f;

    // Adding 1 to a tiny negative start can round to exactly 1 in float, so that case is mapped to
    // 0 to keep the start below 1.
    steps.startPhase = start < 1.0f ? start : 0.0f;
    return steps;
}

float modRateEnvelope (float t) noexcept
{
    // Trace: t = 0 gives wave (0.75) = 0, t = 0.5 gives wave (0) = 1, and t = 1 gives wave (0.25)
    // = 0.
    return wave (frac (0.5f * t + 0.75f));
}

std::vector<juce::Point<float>> modRatePoints (juce::Point<float> centre, float radius, float rate, float scale)
{
    std::vector<juce::Point<float>> points;

    if (! std::isfinite (rate) || ! isPositiveAndFinite (radius) || ! isPositiveAndFinite (scale))
        return points;

    if (rate <= 0.0f)
    {
        points.emplace_back (centre.x - radius, centre.y);
        points.emplace_back (centre.x + radius, centre.y);
        return points;
    }

    const auto steps = modRateSteps (rate, radius, scale);

    if (! steps.has_value())
        return points;

    // The curve spans centre ± halfWidth, which can fall short of r when x is not even.
    const auto left = centre.x - steps->halfWidth;
    const auto width = 2.0f * steps->halfWidth;
    points.reserve (static_cast<size_t> (steps->numPoints));
    // The first point is set here because the envelope is 0 at t = 0, so the loop starts at point
    // 1.
    points.emplace_back (left, centre.y);

    for (int i = 1; i < steps->numPoints; ++i)
    {
        const auto t = static_cast<float> (i) * steps->positionStep;
        const auto p = steps->startPhase + static_cast<float> (i) * steps->phaseStep;
        // Height is 0.3 × halfWidth × wave × envelope. It is subtracted because screen y grows
        // downward, so crests point up.
        points.emplace_back (left + width * t, centre.y - 0.3f * steps->halfWidth * wave (frac (p)) * modRateEnvelope (t));
    }

    return points;
}

//==============================================================================
namespace
{
float depthFactor (float depth) noexcept
{
    // Negative depths clamp to 0, which leaves a plain circle of radius 0.47r.
    return juce::jmax (0.0f, depth) * 0.666667f;
}
} // namespace

int modDepthPointCount (float depth, float radius, float scale) noexcept
{
    const auto outer = 0.47f * radius + 0.12f * radius * depthFactor (depth);
    // The count is computed in double so a huge product is compared with the limits before any
    // conversion to int. Example: r = 20, depth 0 and scale 1 give an outer radius of 9.4 and 9.4
    // × 2π ≈ 59.06, so 59 points.
    const auto count = std::trunc (static_cast<double> (outer) * juce::MathConstants<double>::twoPi * static_cast<double> (scale));

    if (! (count >= minRingPoints)) // also a count that is not a number
        return minRingPoints;

    return count > maxRingPoints ? maxRingPoints : static_cast<int> (count);
}

float modDepthRadius (int pointIndex, int numPoints, float radius, float depth) noexcept
{
    const auto k = depthFactor (depth);
    const auto amplitude = 0.12f * radius * k;
    // p runs from 0.7 to 9.7 over the ring, giving nine ripple periods.
    const auto p = 0.7f + 9.0f * static_cast<float> (pointIndex) / static_cast<float> (numPoints);
    const auto a = std::abs (2.0f * frac (p) - 1.0f);
    const auto s = (3.0f - 2.0f * a) * a * a;
    // q keeps 0 and 1 fixed and pulls middle values down. Example: with k = 2, s = 0.5 gives 0.5 /
    // 1.25 = 0.4, so the ring dwells low and its peaks narrow.
    const auto q = s / (1.0f + 0.25f * k * (1.0f - s));
    // 2q - 1 spans -1..1, so the radius stays within 0.47r ± 0.12rk.
    return 0.47f * radius + amplitude * (2.0f * q - 1.0f);
}

std::vector<juce::Point<float>> modDepthPoints (juce::Point<float> centre, float radius, float depth, float scale)
{
    std::vector<juce::Point<float>> points;

    if (! std::isfinite (depth) || ! isPositiveAndFinite (radius) || ! isPositiveAndFinite (scale))
        return points;

    const auto n = modDepthPointCount (depth, radius, scale);
    points.reserve (static_cast<size_t> (n) + 1);

    // The loop runs i = 0..n inclusive, giving n + 1 points as reserved. n / n is exactly 1, so
    // the break always fires at i = n.
    for (int i = 0;; ++i)
    {
        const auto t = static_cast<float> (i) / static_cast<float> (n);
        const auto r = modDepthRadius (i, n, radius, depth);
        // At t = 0 the point is (cx, cy - r), the top. At t = 0.25, x gets wave (0) = 1 and y gets
        // 0, so the point is on the right and the ring runs clockwise.
        points.emplace_back (centre.x + r * wave (frac (frac (t) + 0.75f)), centre.y - r * wave (frac (t)));

        if (t >= 1.0f)
            break;
    }

    return points;
}

} // namespace knobIndicators

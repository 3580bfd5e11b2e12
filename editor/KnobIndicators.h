#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>
#include <vector>

//==============================================================================
// The pictures inside the product's knobs, as pure functions of the knob's centre, its disc radius r and the
// slider's value (the two Mod pictures also of the device pixel scale), so each can be checked with numbers. The
// look-and-feels only draw what these return.
//
// A value that is not a finite number has no picture: the functions that build one return nothing to draw for it.

namespace knobIndicators
{

//==============================================================================
// The wave shared by the Mod Rate and Mod Depth pictures

/** x minus x truncated toward zero (negative for a negative x that is not whole). */
[[nodiscard]] float frac (float x) noexcept;

/** A smooth wave over the unit interval, into which the callers wrap u: 1 at 0 and 1, 0 at 0.25, -1 at 0.5 (a
    polynomial stand-in for a cosine of one cycle).
*/
[[nodiscard]] float wave (float u) noexcept;

//==============================================================================
// Shape: the impulse response of an allpass stage

/** The number of bars of the Shape picture. */
inline constexpr int numShapeBars = 7;

/** Height of bar i (0 to 6) for a shape v: 0.8r v for the first, 0.8r (1 - v^2) v^(i - 1) after it. */
[[nodiscard]] float shapeBarHeight (int barIndex, float radius, float shape) noexcept;

/** The bars 1 pixel wide standing on the line y = cy + 0.4r, left to right; bars with no height are left out. */
[[nodiscard]] std::vector<juce::Rectangle<float>> shapeBars (juce::Point<float> centre, float radius, float shape);

//==============================================================================
// Stages: a dot per diffuser stage

/** The number of dots of the Stages picture. */
inline constexpr int numStageDots = 24;

/** A filled circle. */
struct Dot
{
    juce::Point<float> centre;
    float radius = 0.0f;
};

/** The 24 dots row by row on a 5 x 5 grid (the last grid point stays empty); the first `stages` are large (1 pixel
    radius), the others small (0.4 pixel). Empty for a value that is not finite.
*/
[[nodiscard]] std::vector<Dot> stageDots (juce::Point<float> centre, float radius, float stages);

//==============================================================================
// Feedback: fading echo rings

/** The number of rings of the Feedback picture. */
inline constexpr int numFeedbackRings = 4;

/** Diameter of the filled dot at the centre. */
inline constexpr float feedbackDotDiameter = 2.0f;

/** Diameter of ring j (1 to 4): 1.5 + 0.3 j r. */
[[nodiscard]] float feedbackRingDiameter (int ring, float radius) noexcept;

/** The rings' alphas for a feedback v: each ring the one before it times v, starting from the colour's own alpha,
    rounded and kept within 0..255. All 0 for a value that is not finite.
*/
[[nodiscard]] std::array<juce::uint8, numFeedbackRings> feedbackRingAlphas (juce::uint8 colourAlpha, float feedback) noexcept;

//==============================================================================
// Mix: a dry and a wet half disc

/** The dry and the wet share of the Mix picture, each 0 to 1 (1 is a full half disc). */
struct MixShares
{
    float dry = 0.0f, wet = 0.0f;
};

/** dry = 2 min (1 - v, 0.5), wet = 2 min (v, 0.5); none for a value that is not finite. */
[[nodiscard]] MixShares mixShares (float mix) noexcept;

/** Whether a sector of the given span (radians) on the given side (-1 left, +1 right) has room for its inner piece
    to be cut out, leaving a 1-pixel outline: the inner corner, 1 pixel in from both straight edges, lies inside the
    inner circle of radius `innerRadius`.
*/
[[nodiscard]] bool sectorHasInnerCut (float innerRadius, float side, float span) noexcept;

/** A sector of the disc of radius 0.5r around `centre` from angle `from` to `to` (JUCE's path angles: 0 at twelve
    o'clock, clockwise); when there is room, its inner piece is a second sub-path and the path fills even-odd, so
    only a 1-pixel outline of the sector is filled.
*/
[[nodiscard]] juce::Path discSector (juce::Point<float> centre, float radius, float side, float span, float from, float to);

/** Where a sector of the Mix picture goes (the arguments of `discSector` besides the radius). */
struct SectorPlace
{
    juce::Point<float> centre;
    float side = 0.0f, span = 0.0f, from = 0.0f, to = 0.0f;
};

/** The Mix picture's sectors: the dry one ending at twelve o'clock on the left (centred 1 pixel left of the knob's
    centre), then the wet one starting at twelve o'clock on the right (1 pixel right); a share of 0 or below has
    no sector.
*/
[[nodiscard]] std::vector<SectorPlace> mixSectors (juce::Point<float> centre, float mix);

//==============================================================================
// Mod Rate: a wave

/** The most points a Mod Rate wave is drawn with; a rate that would need more has no picture. */
inline constexpr int maxWavePoints = 1 << 16;

/** How the Mod Rate wave is sampled. */
struct WaveSteps
{
    float x = 0.0f;          ///< 10 v doubled until there is at least one point per device pixel across the knob
    int numPoints = 0;       ///< x truncated
    float positionStep = 0;  ///< 1 / x
    float phaseStep = 0;     ///< 2.5 v / x
    float xStep = 0;         ///< 2r / x
    float halfWidth = 0;     ///< floor (x / 2) steps: the wave lies within centre +- halfWidth
    float startPhase = 0;    ///< in [0, 1), so that the phase at point floor (x / 2) is whole (a crest there)
};

/** The steps for a rate v in hertz at a physical pixel scale; none when the rate is not above 0 (the doubling would
    never end), not finite, or needs more than `maxWavePoints`, or the radius or scale is not positive and finite.
*/
[[nodiscard]] std::optional<WaveSteps> modRateSteps (float rate, float radius, float scale) noexcept;

/** The envelope of the wave along its width: 0 at both ends, 1 in the middle (t from 0 to 1). */
[[nodiscard]] float modRateEnvelope (float t) noexcept;

/** The points of the Mod Rate curve, left to right. A rate of 0 or below shows no modulation: a flat line through
    the centre across the disc (cx - r to cx + r). Empty for a value that is not finite, a radius or scale that is
    not positive and finite, or a rate with no steps.
*/
[[nodiscard]] std::vector<juce::Point<float>> modRatePoints (juce::Point<float> centre, float radius, float rate, float scale);

//==============================================================================
// Mod Depth: a rippled ring

/** The least number of points of the ring: it always encloses something, and nothing divides by 0. */
inline constexpr int minRingPoints = 3;

/** The most points of the ring. */
inline constexpr int maxRingPoints = 1 << 16;

/** The ring's point count for a depth v (0 to 3): about one point per device pixel of its outer circumference,
    never below `minRingPoints` nor above `maxRingPoints`. A depth below 0 counts as 0.
*/
[[nodiscard]] int modDepthPointCount (float depth, float radius, float scale) noexcept;

/** The ring's radius at point i of n: 0.47r plus a ripple of amplitude 0.12r k (k = 2v/3), nine ripples round the
    ring, sharper for a larger depth. A depth below 0 counts as 0.
*/
[[nodiscard]] float modDepthRadius (int pointIndex, int numPoints, float radius, float depth) noexcept;

/** The points of the ring from twelve o'clock clockwise, up to and including the first point back at the top; the
    caller closes the path. Empty for a value that is not finite or a radius or scale that is not positive and
    finite.
*/
[[nodiscard]] std::vector<juce::Point<float>> modDepthPoints (juce::Point<float> centre, float radius, float depth, float scale);

} // namespace knobIndicators

/*
 * Tests the colour maths behind the accent gradient. It converts sRGB colours to a lightness,
 * chroma and hue triple on 0 to 1 scales and back again. It blends a scheme's two accent colours
 * at relative points of a widget box, clips out-of-range XYZ values per channel, and maps a point
 * to its relative place in a box. Expected values are fixed ARGB words or normalised triples,
 * compared within small tolerances. coloursNear lets each RGB channel differ by up to the
 * tolerance but requires alpha to match exactly.
 */
#include "editor/AccentGradient.h"

#include "framework/ui/ColourScheme.h"

#include <gtest/gtest.h>

namespace
{
::testing::AssertionResult coloursNear (juce::Colour actual, juce::Colour expected, int tolerance)
{
    // The bytes are widened to int before subtracting, so the difference is signed and abs gives
    // the distance. With a tolerance of 1, 0x62 against 0x63 passes and 0x62 against 0x64 fails.
    const auto off = [tolerance] (juce::uint8 a, juce::uint8 b) { return std::abs (static_cast<int> (a) - static_cast<int> (b)) > tolerance; };

    if (off (actual.getRed(), expected.getRed()) || off (actual.getGreen(), expected.getGreen())
        || off (actual.getBlue(), expected.getBlue()) || actual.getAlpha() != expected.getAlpha())
        return ::testing::AssertionFailure() << actual.toDisplayString (true) << " instead of " << expected.toDisplayString (true);

    return ::testing::AssertionSuccess();
}

// The cases are pure red, pure blue, and the light and dark accent colours, which the next test
// confirms are the schemes' accents.
TEST (AccentGradient, NormalisedLchOfReferenceColours)
{
    // CIE L*, C*, h of sRGB primaries and white (D65), divided by 100, 134 and 360.
    struct Case
    {
        juce::uint32 argb;
        float l, c, h;
    };

    const Case cases[] {
        { 0xffff0000, 0.53233f, 0.78041f, 0.11111f },
        { 0xff0000ff, 0.32303f, 0.99863f, 0.85080f },
        { 0xffe6623e, 0.57948f, 0.49893f, 0.11844f },
        { 0xff6f8ee3, 0.60133f, 0.36008f, 0.79214f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::toHexString (static_cast<int> (c.argb)));
        const auto lch = toNormalisedLch (juce::Colour (c.argb));
        // A tolerance of 2e-4 on the normalised scales is about 0.02 in L*, 0.027 in C* (times
        // 134) and 0.07 degrees of hue (times 360).
        EXPECT_NEAR (lch.l, c.l, 2.0e-4f);
        EXPECT_NEAR (lch.c, c.c, 2.0e-4f);
        EXPECT_NEAR (lch.h, c.h, 2.0e-4f);
    }

    // Black and white have no hue angle: atan2 of zero gives 0, which the rule turns into a full turn.
    EXPECT_EQ (toNormalisedLch (juce::Colours::black).h, 1.0f);
    // White's lightness normalises to 1, meaning L* of 100.
    EXPECT_NEAR (toNormalisedLch (juce::Colours::white).l, 1.0f, 1.0e-4f);
}

TEST (AccentGradient, AccentColoursSurviveTheRoundTrip)
{
    const auto light = tovik::ColourScheme::light();
    const auto dark = tovik::ColourScheme::dark();

    ASSERT_EQ (light.accent, juce::Colour (0xffe6623e));
    ASSERT_EQ (light.accentSecondary, juce::Colour (0xffcc435a));
    ASSERT_EQ (dark.accent, juce::Colour (0xff6f8ee3));
    ASSERT_EQ (dark.accentSecondary, juce::Colour (0xffaf6fe3));

    for (const auto colour : { light.accent, light.accentSecondary, dark.accent, dark.accentSecondary })
    {
        SCOPED_TRACE (colour.toDisplayString (true));
        // Both calls rebuild the colour from its triple with one RGB step of rounding allowed. The
        // second passes alpha 0x80, checking that the alpha argument is used as given rather than
        // taken from the source colour.
        EXPECT_TRUE (coloursNear (colourFromNormalisedLch (toNormalisedLch (colour), colour.getAlpha()), colour, 1));
        EXPECT_TRUE (coloursNear (colourFromNormalisedLch (toNormalisedLch (colour), 0x80), colour.withAlpha (juce::uint8 (0x80)), 1));
    }
}

// tx and ty are relative places in the box. Top-left gives accent and top-right gives
// accentSecondary exactly. The bottom corners and the centre differ from both, so the vertical
// position also shifts the colour.
TEST (AccentGradient, CornersOfTheWidgetBoxInBothSchemes)
{
    // Expected colours worked out apart from this code, in double precision.
    struct Case
    {
        const char* scheme;
        tovik::ColourScheme colours;
        float tx, ty;
        juce::uint32 expected;
    };

    const Case cases[] {
        { "light", tovik::ColourScheme::light(), 0.0f, 0.0f, 0xffe6623e },
        { "light", tovik::ColourScheme::light(), 1.0f, 0.0f, 0xffcc435a },
        { "light", tovik::ColourScheme::light(), 0.0f, 1.0f, 0xffe77554 },
        { "light", tovik::ColourScheme::light(), 1.0f, 1.0f, 0xffca5b68 },
        { "light", tovik::ColourScheme::light(), 0.5f, 0.5f, 0xffdb5c56 },
        { "dark", tovik::ColourScheme::dark(), 0.0f, 0.0f, 0xff6f8ee3 },
        { "dark", tovik::ColourScheme::dark(), 1.0f, 0.0f, 0xffaf6fe3 },
        { "dark", tovik::ColourScheme::dark(), 0.0f, 1.0f, 0xff8699dc },
        { "dark", tovik::ColourScheme::dark(), 1.0f, 1.0f, 0xffb67fe0 },
        { "dark", tovik::ColourScheme::dark(), 0.5f, 0.5f, 0xff9388e5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.scheme) + " at " + juce::String (c.tx) + ", " + juce::String (c.ty));
        const auto first = toNormalisedLch (c.colours.accent);
        const auto second = toNormalisedLch (c.colours.accentSecondary);
        // Each case converts both accents to triples first, as a caller would once per paint, then
        // asks for the fully opaque colour at the box point.
        EXPECT_TRUE (coloursNear (accentGradientColour (first, second, c.tx, c.ty, 0xff), juce::Colour (c.expected), 1));
    }
}

TEST (AccentGradient, OutOfGamutValuesClipPerChannel)
{
    EXPECT_EQ (xyzToColour (0.0f, 0.0f, 0.0f, 0xff), juce::Colour (0xff000000));
    // 95.047, 100, 108.883 is the XYZ of D65 white, so it must land on pure white.
    EXPECT_EQ (xyzToColour (95.047f, 100.0f, 108.883f, 0xff), juce::Colour (0xffffffff));
    // Values far above white clip to 0xff in every channel while the requested alpha 0x40 is kept.
    EXPECT_EQ (xyzToColour (500.0f, 500.0f, 500.0f, 0x40), juce::Colour (0x40ffffff));
    EXPECT_EQ (xyzToColour (-50.0f, -50.0f, -50.0f, 0xff), juce::Colour (0xff000000));

    // Lightness and chroma beyond their scales are clamped before the conversion.
    EXPECT_EQ (colourFromNormalisedLch ({ 2.0f, 0.0f, 0.5f }, 0xff), colourFromNormalisedLch ({ 1.0f, 0.0f, 0.5f }, 0xff));
    // A negative chroma gives the same colour as zero chroma.
    EXPECT_EQ (colourFromNormalisedLch ({ 0.5f, -1.0f, 0.5f }, 0xff), colourFromNormalisedLch ({ 0.5f, 0.0f, 0.5f }, 0xff));
}

TEST (AccentGradient, PositionInTheWidgetBox)
{
    // The box spans x 10 to 111 and y 20 to 71, a width of 101 and a height of 51.
    const juce::Rectangle<float> box (10.0f, 20.0f, 101.0f, 51.0f);
    EXPECT_EQ (relativePositionInBox ({ 10.0f, 20.0f }, box), juce::Point<float> (0.0f, 0.0f));
    EXPECT_EQ (relativePositionInBox ({ 111.0f, 71.0f }, box), juce::Point<float> (1.0f, 1.0f));
    // 60.5 is 10 plus half of 101, and 45.5 is 20 plus half of 51, so both map to 0.5.
    EXPECT_EQ (relativePositionInBox ({ 60.5f, 45.5f }, box), juce::Point<float> (0.5f, 0.5f));
    EXPECT_EQ (relativePositionInBox ({ 5.0f, 5.0f }, {}), juce::Point<float> (0.0f, 0.0f)) << "no extent, no division";
}
} // namespace

// The top bar's and the About panel's numbers and texts: layout at given widths, the logo's colours per scheme,
// the arrows' colours, the version texts, the support mail and the manual's address.

#include "framework/ui/AboutContent.h"
#include "framework/ui/ColourScheme.h"
#include "framework/ui/Theme.h"
#include "framework/ui/TopBarGeometry.h"
#include "resources/SharedConstants.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
namespace geometry = tovik::topBarGeometry;
namespace about = tovik::about;

// Top, left, bottom and right in the BorderSize constructor's order: 11 on the left and 7 on the
// right, which the cases below add to the content width.
const juce::BorderSize<int> editorMargins { 6, 11, 6, 7 };
// The logo's drawable bounds, a 162 by 32 box whose aspect sets the logo button's width.
const juce::Rectangle<float> logoBounds { 0.0f, 0.0f, 162.0f, 32.0f };

TEST (TopBarLayout, AFortyPixelBarWithTheEditorsMargins)
{
    struct Case
    {
        int contentWidth, nameX, nameWidth;
    };

    // Content width 501: the name is 301 wide, 100 in; 200: it keeps 300 and starts 50 left of the content.
    for (const auto c : { Case { 501, 11 + 100, 301 }, Case { 200, 11 - 50, 300 }, Case { 722, 11 + 211, 300 } })
    {
        SCOPED_TRACE (c.contentWidth);
        // For 722 the name keeps 300 and sits (722 - 300) / 2 = 211 in from the left margin of 11;
        // the other two cases centre the same way.
        const auto width = c.contentWidth + 11 + 7;
        // Both -10 values are what safeMargin returns with no inset to clear, so the editor's own
        // margins apply.
        const auto layout = geometry::layout (width, 40, editorMargins, -10, -10, logoBounds, 1, nullptr);

        EXPECT_EQ (layout.presetName, juce::Rectangle<int> (c.nameX, 6, c.nameWidth, 27));
        EXPECT_EQ (layout.presetNameCornerRadius, 13);
        // The arrows follow the name 5 pixels to its right and sit edge to edge, each a 27 square
        // as high as the name.
        EXPECT_EQ (layout.previous, juce::Rectangle<int> (layout.presetName.getRight() + 5, 6, 27, 27));
        EXPECT_EQ (layout.next, juce::Rectangle<int> (layout.previous.getRight(), 6, 27, 27));
        // The logo keeps its 162 x 32 aspect inside a one-pixel indent: ceil (25 * 162 / 32) + 2.
        EXPECT_EQ (layout.logo, juce::Rectangle<int> (11, 6, 129, 27));
        // With no right component passed, its rectangle stays empty.
        EXPECT_TRUE (layout.right.isEmpty());
    }
}

TEST (TopBarLayout, TheRightComponentIsRightAlignedAndCentred)
{
    const juce::Rectangle<int> strip (0, 0, 58, 27);
    const auto layout = geometry::layout (740, 40, editorMargins, -10, -10, logoBounds, 1, &strip);
    // Right-aligned against the right margin: 740 - 7 - 58 = 675.
    EXPECT_EQ (layout.right, juce::Rectangle<int> (740 - 7 - 58, 6, 58, 27));

    const juce::Rectangle<int> small (0, 0, 20, 10);
    // A 10-high strip is centred in the 27-high row: (27 - 10) / 2 = 8.5 lands at 8 below the top
    // margin of 6, and x is 740 - 7 - 20 = 713.
    EXPECT_EQ (geometry::layout (740, 40, editorMargins, -10, -10, logoBounds, 1, &small).right,
               juce::Rectangle<int> (713, 6 + 8, 20, 10));
}

TEST (TopBarLayout, SafeAreaMarginsWinOverSmallerMargins)
{
    // A 44-pixel notch on the left of a window whose bar starts at its edge leaves 34 beyond the usual 10.
    EXPECT_EQ (geometry::safeMargin (44, 0), 34);
    // With the bar already 50 in from the edge the 44-pixel inset is cleared, and the result is
    // -10, the same as with no inset at all.
    EXPECT_EQ (geometry::safeMargin (44, 50), -10);
    EXPECT_EQ (geometry::safeMargin (0, 0), -10);

    const auto layout = geometry::layout (740, 40, editorMargins, 34, -10, logoBounds, 1, nullptr);
    // A left safe margin of 34 replaces the editor's left margin of 11 as the logo's x.
    EXPECT_EQ (layout.logo.getX(), 34);
}

TEST (TopBarLayout, ALogoWithoutSizeGetsNoWidthInsteadOfDividingByZero)
{
    for (const auto bounds : { juce::Rectangle<float>(), juce::Rectangle<float> (0.0f, 0.0f, 162.0f, 0.0f),
                               juce::Rectangle<float> (0.0f, 0.0f, 0.0f, 32.0f),
                               juce::Rectangle<float> (0.0f, 0.0f, 162.0f, -3.0f) })
    {
        SCOPED_TRACE (bounds.toString());
        // Empty, zero-high, zero-wide and negative-high bounds all give a width of 0, while the
        // logo keeps its place and its 27-pixel height.
        EXPECT_EQ (geometry::logoButtonWidth (27, 1, bounds), 0);
        EXPECT_EQ (geometry::layout (740, 40, editorMargins, -10, -10, bounds, 1, nullptr).logo,
                   juce::Rectangle<int> (11, 6, 0, 27));
    }

    // A height of 0 leaves nothing after the one-pixel indent, so the width is 0 even for a sized
    // logo.
    EXPECT_EQ (geometry::logoButtonWidth (0, 1, logoBounds), 0) << "a bar too low for the indent";
}

TEST (TopBarArrows, ColourAndShape)
{
    const juce::Colour dark (0xff202020), light (0xffe0e0e0);
    EXPECT_EQ (geometry::arrowColour (dark, false, false), dark);
    // The second flag alone scales the lightness by 0.95; with the third set as well, the third's
    // 1.05 applies instead.
    EXPECT_EQ (geometry::arrowColour (dark, true, false), dark.withMultipliedLightness (0.95f));
    EXPECT_EQ (geometry::arrowColour (light, true, true), light.withMultipliedLightness (1.05f)) << "hover wins";
    // The colour's alpha of 0x80 comes through unchanged.
    EXPECT_EQ (geometry::arrowColour (juce::Colour (0x80e0e0e0), false, true), juce::Colour (0x80a0a0a0));

    // Pointing right: the tip at (0.8, 0.5); turned by half a turn it points left, tip at (0.2, 0.5).
    const auto right = geometry::arrowPath (0.0f).getBounds();
    const auto left = geometry::arrowPath (juce::MathConstants<float>::pi).getBounds();
    EXPECT_NEAR (right.getRight(), 0.8f, 1.0e-5f);
    EXPECT_NEAR (left.getX(), 0.2f, 1.0e-5f);
    EXPECT_NEAR (left.getRight(), 0.8f, 1.0e-5f);
    // A 27 square gives an 11 square inset 8 on each side: 27 - 2 * 8 = 11.
    EXPECT_EQ (geometry::arrowArea ({ 0.0f, 0.0f, 27.0f, 27.0f }), juce::Rectangle<float> (8.0f, 8.0f, 11.0f, 11.0f));
}

//==============================================================================
TEST (LogoColours, TheRuleInBothSchemes)
{
    struct Case
    {
        const char* name;
        tovik::ColourScheme scheme;
        bool dark;
        float t111, t444;
    };

    for (const auto& c : { Case { "light", tovik::ColourScheme::light(), false, 0.1f, 0.4f },
                           Case { "dark", tovik::ColourScheme::dark(), true, 0.4f, 0.1f } })
    {
        SCOPED_TRACE (c.name);
        const auto bg = c.scheme.background, text = c.scheme.text;
        // Each case's dark flag must agree with Theme::isDark, so each scheme's background takes
        // the branch the case expects.
        ASSERT_EQ (tovik::Theme::isDark (bg), c.dark);

        const auto accent = tovik::Theme::logoAccent (bg, text);
        // In the dark scheme the accent is the background moved 0.4 of the way to the text; in the
        // light scheme it is the text itself.
        EXPECT_EQ (accent, c.dark ? bg.interpolatedWith (text, 0.4f) : text);

        // The SVG's #111 at opacity 0.067 and #444 at 0.267: the greys are told by their red, green and blue.
        EXPECT_EQ (tovik::Theme::logoFill (juce::Colour (0x11111111), bg, text), bg.interpolatedWith (accent, c.t111));
        // The two greys swap their blend amounts between schemes: 0.1 and 0.4 in light, 0.4 and
        // 0.1 in dark.
        EXPECT_EQ (tovik::Theme::logoFill (juce::Colour (0x44444444), bg, text), bg.interpolatedWith (accent, c.t444));
        // Black becomes the text colour with the source's own alpha, 255 or 0; any other grey,
        // such as 0x555555, gives no colour.
        EXPECT_EQ (tovik::Theme::logoFill (juce::Colour (0xff000000), bg, text), text.withAlpha (juce::uint8 (255)));
        EXPECT_EQ (tovik::Theme::logoFill (juce::Colour (0x00000000), bg, text), text.withAlpha (juce::uint8 (0)));
        EXPECT_FALSE (tovik::Theme::logoFill (juce::Colour (0xff555555), bg, text).has_value());
        // Strokes are mapped only for black; a #111 stroke gives no colour.
        EXPECT_EQ (tovik::Theme::logoStroke (juce::Colour (0xff000000), text), text.withAlpha (juce::uint8 (255)));
        EXPECT_FALSE (tovik::Theme::logoStroke (juce::Colour (0xff111111), text).has_value());
    }
}

TEST (LogoColours, TheEmbeddedLogoKeepsOnlyItsKeyColoursAndIsRecolouredWhole)
{
    auto logo = juce::Drawable::createFromImageData (BinaryData::mainlogo_svg, BinaryData::mainlogo_svgSize);
    ASSERT_NE (logo, nullptr);
    EXPECT_EQ (logo->getDrawableBounds().getHeight() > 0.0f, true);

    const auto scheme = tovik::ColourScheme::dark();
    int shapes = 0, grey111 = 0;

    tovik::Theme::forEachShape (*logo, [&] (juce::DrawableShape& shape)
    {
        ++shapes;
        // Only the low 24 bits are compared, so the grey is matched whatever its alpha.
        if (shape.getFill().isColour() && (shape.getFill().colour.getARGB() & 0xffffff) == 0x111111)
            ++grey111;
    });

    EXPECT_GT (shapes, 4);
    // Exactly one shape carries the #111 fill, which sets the single match expected after
    // recolouring.
    EXPECT_EQ (grey111, 1);

    tovik::Theme::processLogoColours (*logo, scheme.background, scheme.text);
    // In the dark scheme #111 blends at 0.4, as the rule test above fixes.
    const auto expected111 = scheme.background.interpolatedWith (tovik::Theme::logoAccent (scheme.background, scheme.text), 0.4f);
    int found111 = 0;

    tovik::Theme::forEachShape (*logo, [&] (juce::DrawableShape& shape)
    {
        for (const auto* fill : { &shape.getFill(), &shape.getStrokeFill() })
        {
            // Gradients and fully transparent colours are skipped; only visible solid fills and
            // strokes are checked.
            if (! fill->isColour() || fill->colour.isTransparent())
                continue;

            const auto rgb = fill->colour.getARGB() & 0xffffff;
            EXPECT_NE (rgb, 0u) << "no black is left";
            found111 += fill->colour == expected111 ? 1 : 0;
        }
    });

    // Across fills and strokes, only the one #111 shape ends up with the expected colour.
    EXPECT_EQ (found111, 1);
}

//==============================================================================
TEST (AboutTexts, VersionFormatSystemAndArchitecture)
{
    // A version number with a build count in brackets, which the label and the mail body below
    // repeat.
    EXPECT_EQ (about::getVersionText(), "1.0 (196)");
    EXPECT_EQ (about::getFormatName(), "VST3");
   #if JUCE_LINUX && JUCE_INTEL && JUCE_64BIT
    // Only on 64-bit Intel Linux is the whole label fixed here: the version on the first line,
    // then format, system and architecture joined by middle dots.
    EXPECT_EQ (about::getVersionLabelText(), juce::String (juce::CharPointer_UTF8 ("Version 1.0 (196)\nVST3 \xc2\xb7 Linux \xc2\xb7 x86-64")));
   #endif
    EXPECT_EQ (about::getWebAddress(), "https://www.example.com/sylvane");
    EXPECT_EQ (about::getWebButtonName(), "www.example.com/sylvane");
    EXPECT_EQ (about::getSupportAddress(), "support@example.com");
    EXPECT_TRUE (about::getNoticeText().contains ("Veltrona"));
}

TEST (AboutTexts, TheDeviceLineIsNeverEmptyAndAlwaysOneLine)
{
    struct Case
    {
        const char *juceDescription, *vendor, *product, *cpuInfo, *expected;
    };

    const char* cpuInfo = "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Xeon(R) CPU @ 2.20GHz\nflags\t: fpu\n";

    // The fallbacks in order: the JUCE description unless blank, then vendor and product trimmed
    // and joined by a space, then whichever of the two is present, then the CPU's model name line,
    // and last Unknown device.
    for (const auto& c : { Case { "iPad13,4", "LENOVO", "20XW", cpuInfo, "iPad13,4" },
                           Case { "", "LENOVO\n", " 20XW ", cpuInfo, "LENOVO 20XW" },
                           Case { "", "", "Standard PC (Q35 + ICH9, 2009)", cpuInfo, "Standard PC (Q35 + ICH9, 2009)" },
                           Case { "", "QEMU", "", "", "QEMU" },
                           Case { " ", "", "", cpuInfo, "Intel(R) Xeon(R) CPU @ 2.20GHz" },
                           Case { "", "", "", "processor : 0\n", "Unknown device" },
                           Case { "", "", "", "", "Unknown device" },
                           Case { "", "Evil\r\nOS: spoofed", "", "", "Evil  OS: spoofed" } })
    {
        SCOPED_TRACE (c.expected);
        // Each line-break character becomes a space, so \r\n leaves two spaces and the result
        // stays on one line.
        EXPECT_EQ (about::describeDevice (c.juceDescription, c.vendor, c.product, c.cpuInfo), c.expected);
    }

    // A 5000-character vendor is cut to 200 characters.
    EXPECT_EQ (about::describeDevice ({}, juce::String::repeatedString ("x", 5000), {}, {}).length(), 200);

    const auto here = about::getDeviceDescription();
    EXPECT_TRUE (here.isNotEmpty());
    // Whatever this machine reports, the shown line is not empty and holds no CR or LF.
    EXPECT_FALSE (here.containsAnyOf ("\r\n"));
}

TEST (AboutTexts, TheSupportMailGoesToSupportWithSubjectAndBody)
{
    const auto url = about::supportMailUrl ("LENOVO 20XW", "Linux");
    EXPECT_TRUE (url.toString (false).startsWith ("mailto:support@example.com"));
    // The subject comes before the body, and no other parameter is added.
    ASSERT_EQ (url.getParameterNames(), juce::StringArray ({ "subject", "body" }));
    EXPECT_EQ (url.getParameterValues()[0], "Sylvane Feedback");
   #if JUCE_INTEL && JUCE_64BIT
    // The body leaves blank lines for the user's text above a block between --- lines holding
    // device, system, plugin format, architecture and version.
    EXPECT_EQ (url.getParameterValues()[1],
               "\n\n---\nDevice: LENOVO 20XW\nOS: Linux\nSylvane (VST3, x86-64) 1.0 (196)\n---");
   #endif
    // Spaces and line breaks travel escaped.
    EXPECT_TRUE (url.toString (true).contains ("subject=Sylvane%20Feedback"));
    // Escaped output holds neither a raw newline nor a raw space.
    EXPECT_FALSE (url.toString (true).containsAnyOf ("\n "));
}

TEST (AboutTexts, TheManualIsTheLocalFileWhenItExistsElseTheDownload)
{
    // createTempFile only yields an unused path; createDirectory then makes it a folder.
    const auto folder = juce::File::createTempFile ("data-folder");
    ASSERT_TRUE (folder.createDirectory());

    // A folder without the manual and a default File both fall back to the download address.
    EXPECT_EQ (about::userManualUrlFor (folder).toString (false), tovik::userManualUrl);
    EXPECT_EQ (about::userManualUrlFor (juce::File()).toString (false), tovik::userManualUrl);

    const auto manual = folder.getChildFile (tovik::userManualFileName);
    // The content is arbitrary; the next check needs only a file in place.
    ASSERT_TRUE (manual.replaceWithText ("%PDF-1.4"));
    const auto url = about::userManualUrlFor (folder);
    EXPECT_TRUE (url.isLocalFile());
    EXPECT_EQ (url.getLocalFile(), manual);
    EXPECT_TRUE (url.toString (false).startsWith ("file://"));

    // A folder in the manual's place is no manual.
    ASSERT_TRUE (manual.deleteFile());
    ASSERT_TRUE (manual.createDirectory());
    // A directory of that name does not count, so the URL falls back to the download.
    EXPECT_FALSE (about::userManualUrlFor (folder).isLocalFile());

    // Removes the folder together with the directory made inside it.
    folder.deleteRecursively();
}

//==============================================================================
TEST (AboutWaves, PointsAmplitudesAndNoise)
{
    EXPECT_EQ (about::wavePointCount (2.0f, 740.0f), 740);
    // At scale 1 a 740 width gives 370 points, half the width; at scale 2 the count doubles to
    // 740.
    EXPECT_EQ (about::wavePointCount (1.0f, 740.0f), 370);
    // 741 halves to 370.5 and comes out as 371.
    EXPECT_EQ (about::wavePointCount (1.0f, 741.0f), 371);
    // A zero width gives no points.
    EXPECT_EQ (about::wavePointCount (1.0f, 0.0f), 0);

    EXPECT_EQ (about::waveAmplitude (0), 0.0f) << "the first line runs flat along the bottom";
    EXPECT_NEAR (about::waveAmplitude (10), 0.85f * 0.5f / 0.75f, 1.0e-6f);
    EXPECT_NEAR (about::waveAmplitude (19), 0.85f * 0.95f / 0.975f, 1.0e-6f);

    // Sampled every 0.01 over t from 0 to 1 at a factor of 1.2, the noise stays within 0 to 1.
    for (float t = 0.0f; t <= 1.0f; t += 0.01f)
    {
        const auto n = about::waveNoise (t, 1.2f);
        EXPECT_GE (n, 0.0f);
        EXPECT_LE (n, 1.0f);
    }

    // At t = 0 with f = 1: w (0.7) = 0.4, w (0.55) = 0.1, w (0.2) = 0.6.
    const auto s = [] (float v) { return (3.0f - 2.0f * v) * v * v; };
    // s is the smoothstep 3v² - 2v³; the three terms are weighted 0.25, 0.5 and 0.25, which sum to
    // 1.
    EXPECT_NEAR (about::waveNoise (0.0f, 1.0f), 0.25f * s (0.4f) + 0.5f * s (0.1f) + 0.25f * s (0.6f), 1.0e-5f);

    // The content is inset 13 on each side: 740 - 26 = 714 wide, at full height from y 0.
    EXPECT_EQ (about::contentArea (740, 272), juce::Rectangle<int> (13, 0, 714, 272));
    // A width of 20 would leave -6 and the height is -5; both clamp to 0 while x stays 13.
    EXPECT_EQ (about::contentArea (20, -5), juce::Rectangle<int> (13, 0, 0, 0));
}
} // namespace

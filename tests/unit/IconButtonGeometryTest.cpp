// Where and in which colour the icon toggles draw their glyphs.

#include "editor/IconButtonLookAndFeels.h"

#include <gtest/gtest.h>

namespace
{
TEST (IconButtonGeometry, GlyphAreaInsetByAtMostFourPixels)
{
    struct Case
    {
        int width, height;
        bool borderless;
        juce::Rectangle<int> area;
    };

    const Case cases[] {
        { 27, 27, false, { 2, 4, 23, 19 } }, // a parameter toggle: 0.3 x 27 rounds to 8, held at 4
        { 27, 27, true, { 0, 4, 27, 19 } },  // the borderless toggles use the whole width
        { 30, 10, false, { 2, 3, 26, 4 } },
        { 30, 5, true, { 0, 2, 30, 1 } },    // 1.5 rounds to 2
        { 3, 2, false, { 2, 1, 0, 0 } },     // never a negative size
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + (c.borderless ? " borderless" : ""));
        EXPECT_EQ (iconButtons::textArea (c.width, c.height, c.borderless), c.area);
    }
}

TEST (IconButtonGeometry, GlyphColourHalvesItsAlphaWhenDisabledAndShadesOnHover)
{
    const juce::Colour dark (0xff2e2e2e), bright (0xffe5ecf4);

    EXPECT_EQ (iconButtons::textColour (dark, true, false), dark);
    EXPECT_EQ (iconButtons::textColour (dark, false, false), dark.withAlpha (static_cast<juce::uint8> (128)));
    EXPECT_EQ (iconButtons::textColour (dark.withAlpha (static_cast<juce::uint8> (200)), false, false).getAlpha(), 100);

    // On hover a dark glyph gets darker and a bright one brighter, each keeping its alpha.
    const auto darkHover = iconButtons::textColour (dark, true, true);
    const auto brightHover = iconButtons::textColour (bright, true, true);
    EXPECT_EQ (darkHover, dark.withMultipliedLightness (0.95f));
    EXPECT_LT (darkHover.getPerceivedBrightness(), dark.getPerceivedBrightness());
    EXPECT_EQ (brightHover, bright.withMultipliedLightness (1.05f));
    EXPECT_GT (brightHover.getPerceivedBrightness(), bright.getPerceivedBrightness());
    EXPECT_EQ (iconButtons::textColour (bright, false, true).getAlpha(), 128); // JUCE's lightness change alone makes it opaque
}
} // namespace

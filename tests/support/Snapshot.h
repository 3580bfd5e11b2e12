#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace sylvane::test
{

/** Paints the component and its children into a new image, as its window would,
    at the given scale (2 stands for a high-density display: the painting goes
    through Graphics::addTransform, so look-and-feels see a physical scale of 2).
    Needs no display. The image is RGB for an opaque component, else ARGB. */
juce::Image renderComponent (juce::Component& component, float scale = 1.0f);

/** Where test PNGs are written (a folder in the build tree, made on demand). */
juce::File pngFolder();

/** The running test's name as "Suite.Test", safe in a file name. */
juce::String currentTestName();

/** Writes the image to <pngFolder>/<name>.png, prints the path so a person can
    open it, and returns the file. Fails the test if it cannot be written. */
juce::File writePng (const juce::Image& image, const juce::String& name);

/** Whether the pixel at (x, y) is within tolerance (0..255) of the expected colour
    in each of alpha, red, green and blue (colour channels are ignored where both
    are transparent). The failure message gives the actual colour. */
::testing::AssertionResult pixelNear (const juce::Image& image, int x, int y,
                                      juce::Colour expected, int tolerance);

/** How many pixels of the area are within tolerance of the colour: shows that text
    or a stroke was drawn there without pinning glyph shapes, which move between
    FreeType versions. */
int countPixelsNear (const juce::Image& image, juce::Rectangle<int> area,
                     juce::Colour colour, int tolerance);

/** How many pixels of the area, probed every `step` pixels across and down, differ between two pictures by more
    than the tolerance (0..255) in red, green or blue: shows that something new was drawn there, while a hovered
    control's shade (a few steps of lightness) counts as no change. */
int pixelsChanged (const juce::Image& before, const juce::Image& now, juce::Rectangle<int> area, int tolerance = 24,
                   int step = 3);

} // namespace sylvane::test

/** Probes one pixel; on failure reports the actual colour at the caller's line. */
#define EXPECT_PIXEL_NEAR(image, x, y, colour, tolerance) \
    EXPECT_TRUE (::sylvane::test::pixelNear (image, x, y, colour, tolerance))

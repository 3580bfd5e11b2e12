/*
 * Implements the image helpers for interface tests: rendering a component into an image, writing
 * PNGs into a build folder under the running test's name, and comparing pixels within a
 * per-channel tolerance. pixelNear and countPixelsNear share distance, the largest channel
 * difference with alpha included, while pixelsChanged weighs only red, green and blue, so a change
 * of alpha alone counts as no change.
 */
#include "support/Snapshot.h"

#include <cstdlib>
#include <iostream>

namespace sylvane::test
{
namespace
{
juce::String describe (juce::Colour c)
{
    return c.toDisplayString (true) + " (a " + juce::String (c.getAlpha()) + ", r " + juce::String (c.getRed())
         + ", g " + juce::String (c.getGreen()) + ", b " + juce::String (c.getBlue()) + ")";
}

// Gives the largest absolute difference over alpha, red, green and blue; for example
// (255,10,20,30) against (255,14,20,25) gives 5. Two fully transparent pixels compare by alpha
// alone, which is then 0.
int distance (juce::Colour a, juce::Colour b)
{
    const auto alpha = std::abs (a.getAlpha() - b.getAlpha());

    // A transparent pixel has no colour worth comparing.
    if (a.getAlpha() == 0 && b.getAlpha() == 0)
        return alpha;

    return juce::jmax (alpha,
                       std::abs (a.getRed() - b.getRed()),
                       std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()));
}
} // namespace

juce::Image renderComponent (juce::Component& component, float scale)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

juce::File pngFolder()
{
    // The build must define SYLVANE_TEST_PNG_DIR; an existing folder is left as it is.
    const juce::File folder (SYLVANE_TEST_PNG_DIR);
    folder.createDirectory();
    return folder;
}

juce::String currentTestName()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();

    // Outside a running test the name falls back to a fixed label, so writePng still gets a usable
    // file name.
    if (info == nullptr)
        return "outside-a-test";

    const auto name = juce::String (info->test_suite_name()) + "." + info->name();
    // Slashes from parameterised test names become dashes before the name is made legal, so the
    // result is one file name and never a subfolder.
    return juce::File::createLegalFileName (name.replaceCharacter ('/', '-'));
}

juce::File writePng (const juce::Image& image, const juce::String& name)
{
    const auto file = pngFolder().getChildFile (juce::File::createLegalFileName (name) + ".png");
    // Deleted first because a JUCE FileOutputStream opens an existing file at its end, so the new
    // PNG would otherwise be appended to the old one.
    file.deleteFile();

    bool written = false;

    if (juce::FileOutputStream out (file); out.openedOk())
        written = juce::PNGImageFormat().writeImageToStream (image, out);

    EXPECT_TRUE (written) << "cannot write " << file.getFullPathName();
    std::cout << "PNG: " << file.getFullPathName() << std::endl;
    return file;
}

::testing::AssertionResult pixelNear (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance)
{
    if (! image.getBounds().contains (x, y))
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") lies outside the "
                                             << image.getWidth() << "x" << image.getHeight() << " image";

    const auto actual = image.getPixelAt (x, y);

    if (distance (actual, expected) <= tolerance)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << describe (actual)
                                         << ", expected " << describe (expected) << " within " << tolerance;
}

int countPixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    // Only the part of the area inside the image is scanned, so an area reaching past an edge
    // counts nothing beyond it.
    const auto clipped = area.getIntersection (image.getBounds());
    int count = 0;

    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
            if (distance (image.getPixelAt (x, y), colour) <= tolerance)
                ++count;

    return count;
}

int pixelsChanged (const juce::Image& before, const juce::Image& now, juce::Rectangle<int> area, int tolerance, int step)
{
    area = area.getIntersection (before.getBounds()).getIntersection (now.getBounds());
    int changed = 0;

    // Probes every step pixels in both directions: a 30 by 30 area with step 3 probes 100 pixels,
    // so the count is at most 100.
    for (int y = area.getY(); y < area.getBottom(); y += step)
    {
        for (int x = area.getX(); x < area.getRight(); x += step)
        {
            const auto a = now.getPixelAt (x, y), b = before.getPixelAt (x, y);
            changed += juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                   std::abs (a.getBlue() - b.getBlue())) > tolerance ? 1 : 0;
        }
    }

    return changed;
}

} // namespace sylvane::test

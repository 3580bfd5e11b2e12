// The plug-in's editor in a host that sizes the window itself and hands the size straight to the view, without
// the plug-in's size check: all of the content shows at any size, and the rest of the window is the editor's
// background, never the black of the window behind the view.

#if SYLVANE_XTEST

#include "host/DirectViewHostTest.h"
#include "support/Snapshot.h"
#include "support/XTestDriver.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
using namespace sylvane::test;

const juce::Colour lightBackground (0xffb5b6ba);

/** Where the content lies in a window of the size: scaled by the width when the window is tall enough for that,
    else by the height and centred across.
*/
juce::Rectangle<float> expectedContent (int width, int height)
{
    const auto byWidth = static_cast<float> (width) / 740.0f;

    if (juce::roundToInt (312.0f * byWidth) <= height)
        return { 0.0f, 0.0f, static_cast<float> (width), 312.0f * byWidth };

    const auto byHeight = static_cast<float> (height) / 312.0f;
    const auto contentWidth = 740.0f * byHeight;
    return { (static_cast<float> (width) - contentWidth) / 2.0f, 0.0f, contentWidth, static_cast<float> (height) };
}

/** How many pixels of the area are not the background: something of the content is drawn there. */
int drawnPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    area = area.getIntersection (image.getBounds());
    return area.getWidth() * area.getHeight() - countPixelsNear (image, area, lightBackground, 6);
}

using HostedEditorForcedSize = DirectViewHostTest;

TEST_F (HostedEditorForcedSize, AllOfTheContentShowsAndTheRestIsTheBackground)
{
    struct Case
    {
        int width, height;
    };

    // Wider than the aspect ratio (the content would be cut at the bottom if the width set the scale), taller
    // than it, and the design size itself.
    for (const auto c : { Case { 1400, 420 }, Case { 2000, 300 }, Case { 500, 700 }, Case { 300, 2000 }, Case { 740, 312 } })
    {
        const auto name = juce::String (c.width) + "x" + juce::String (c.height);
        SCOPED_TRACE (name);
        host.forceSize (c.width, c.height);

        const auto content = expectedContent (c.width, c.height);
        const auto inside = content.reduced (2.0f).getSmallestIntegerContainer();
        const auto cornerBox = [&] (float fx, float fy)
        {
            // A box a sixth of the content's size inside each of its corners.
            const auto w = content.getWidth() / 6.0f, h = content.getHeight() / 6.0f;
            return juce::Rectangle<float> (content.getX() + fx * (content.getWidth() - w), content.getY() + fy * (content.getHeight() - h), w, h)
                .getSmallestIntegerContainer();
        };

        const auto corners = { juce::Point<float> (0.0f, 0.0f), juce::Point<float> (1.0f, 0.0f), juce::Point<float> (0.0f, 1.0f),
                               juce::Point<float> (1.0f, 1.0f) };

        // Probes every 7 pixels outside the content (away from its edge, whose pixels blend, and from the resize
        // corner): how many there are and how many show the background.
        const auto probeOutside = [&] (const juce::Image& image)
        {
            std::pair<int, int> counts;

            for (int y = 1; y < image.getHeight(); y += 7)
            {
                for (int x = 1; x < image.getWidth(); x += 7)
                {
                    const auto nearResizeCorner = x > c.width - 24 && y > c.height - 24;

                    if (content.expanded (2.0f).contains (juce::Point<float> (static_cast<float> (x), static_cast<float> (y))) || nearResizeCorner)
                        continue;

                    ++counts.first;
                    counts.second += pixelNear (image, x, y, lightBackground, 2) ? 1 : 0;
                }
            }

            return counts;
        };

        const auto shownAsExpected = [&] (const juce::Image& image)
        {
            for (const auto& corner : corners)
                if (! image.getBounds().contains (cornerBox (corner.x, corner.y)) || drawnPixels (image, cornerBox (corner.x, corner.y)) == 0)
                    return false;

            const auto [outside, background] = probeOutside (image);
            return outside == background;
        };

        // The plug-in repaints a moment after the size arrives, the newly shown parts of a larger window last: wait
        // for the picture to show what is expected (a busy machine may take a while); the checks below say what
        // differs when it never does.
        pumpUntil ([&] { return host.viewSize() == juce::Point<int> (c.width, c.height) && shownAsExpected (shownWindow()); }, lostEventMs);
        EXPECT_EQ (host.viewSize(), juce::Point<int> (c.width, c.height));

        const auto image = shownWindow();
        writePng (image, currentTestName() + "-" + name);
        ASSERT_TRUE (image.isValid());

        for (const auto& corner : corners)
        {
            SCOPED_TRACE ("corner " + corner.toString());
            const auto box = cornerBox (corner.x, corner.y);
            EXPECT_TRUE (image.getBounds().contains (box)) << box.toString() << " is off the screen";
            EXPECT_GT (drawnPixels (image, box), 0) << "nothing of the content in " << box.toString();
        }

        const auto [outside, background] = probeOutside (image);
        EXPECT_EQ (background, outside) << "of the probes outside " << inside.toString();
        EXPECT_EQ (outside > 0, c.width != 740) << "a window off the ratio leaves room outside the content";
    }
}

} // namespace

#endif

// The plug-in's editor in a host that keeps its window at least as large as it opened and lets the user make it
// larger from the corner (as Ardour does): when the hint bar goes off, the host grants the editor's shorter window,
// then takes its window back and hands the editor the taller size; when the bar comes back on, the editor asks for
// the size it already has. The bar must then show its text, at the opening size and at a larger one.

#if SYLVANE_XTEST

#include "host/DirectViewHostTest.h"
#include "support/Snapshot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace sylvane::test;

using HostedEditorKeptSize = DirectViewHostTest;

// The "?" toggle at the top bar's right end, and the Shape knob's disc in "Diffusion".
constexpr juce::Point<int> tooltipsToggle { 719, 19 };
constexpr juce::Point<int> shapeKnob { 209, 100 };

TEST_F (HostedEditorKeptSize, TheHintBarTurnedOffAndOnShowsItsTextAtTheOpeningAndALargerSize)
{
    for (const auto width : { 740, 1110 })
    {
        SCOPED_TRACE (width);
        const auto height = static_cast<int> (std::lround (312.0 * width / 740.0));

        // The user makes the window larger from its corner; the host keeps that size as it kept the first.
        if (width != 740)
            host.forceSize (width, height);

        host.keepAtLeastTheCurrentSize();

        ASSERT_TRUE (pumpUntil ([&] { return host.viewSize() == juce::Point<int> (width, height); }, startTimeoutMs));

        const auto scale = static_cast<float> (width) / 740.0f;
        const auto onScreen = [&] (juce::Point<int> design) { return windowOnScreen().getPosition() + (design.toFloat() * scale).roundToInt(); };

        // Off, then on: the host keeps its window's size both times, and hands it back to the view a moment later.
        for (int click = 0; click < 2; ++click)
        {
            // The toggle's colour tells that the click arrived.
            driver.moveTo (onScreen (tooltipsToggle));
            pumpUntil ([] { return false; }, 100);
            const auto toggleBefore = driver.pixelAt (onScreen (tooltipsToggle));
            driver.click (onScreen (tooltipsToggle));
            ASSERT_TRUE (pumpUntil ([&] { return driver.pixelAt (onScreen (tooltipsToggle)) != toggleBefore; }, eventTimeoutMs));
            pumpUntil ([] { return false; }, 300);
            EXPECT_EQ (host.viewSize(), juce::Point<int> (width, height));
        }

        // The text's glyphs, in the bar's middle rows at its left, where the control's name starts.
        const auto text = (juce::Rectangle<float> (10.0f, 296.0f, 100.0f, 9.0f) * scale).getSmallestIntegerContainer();
        const auto ink = [&] (const juce::Image& image)
        { return text.getWidth() * text.getHeight() - countPixelsNear (image, text, EditorDesign::lightBackground, 60); };

        // The bar names the control under the pointer: what it shows changes from the toggle's text to the knob's.
        const auto textOf = [&] (const juce::Image& image) { return image.getClippedImage (text).createCopy(); };
        const auto before = textOf (driver.grab (windowOnScreen()));
        const auto changed = [&] (const juce::Image& image)
        {
            const auto now = textOf (image);

            for (int y = 0; y < now.getHeight(); ++y)
                for (int x = 0; x < now.getWidth(); ++x)
                    if (now.getPixelAt (x, y) != before.getPixelAt (x, y))
                        return true;

            return false;
        };

        driver.moveTo (onScreen (shapeKnob));
        EXPECT_TRUE (pumpUntil ([&] { const auto image = driver.grab (windowOnScreen()); return ink (image) >= 8 && changed (image); }, eventTimeoutMs))
            << "the bar shows no text for the knob";
        writePng (driver.grab (windowOnScreen()), currentTestName() + "-" + juce::String (width));
    }
}
} // namespace

#endif

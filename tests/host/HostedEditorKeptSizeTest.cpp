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

        ASSERT_TRUE (awaitEffect ("the view at " + juce::String (width) + " x " + juce::String (height),
                                  [&] { return host.viewSize() == juce::Point<int> (width, height); }, "the host's size"));

        const auto scale = static_cast<float> (width) / 740.0f;
        const auto scaled = [&] (juce::Point<int> design) { return (design.toFloat() * scale).roundToInt(); };

        // The text's glyphs, in the bar's middle rows at its left, where the control's name starts.
        const auto text = (juce::Rectangle<float> (10.0f, 296.0f, 100.0f, 9.0f) * scale).getSmallestIntegerContainer();
        const auto ink = [&] (const juce::Image& image)
        { return text.getWidth() * text.getHeight() - countPixelsNear (image, text, EditorDesign::lightBackground, 60); };

        // Off: the editor asks for a shorter window, which the host grants and then, from its loop, takes back to
        // its own size. On: the editor needs no other size.
        for (const auto barOn : { false, true })
        {
            SCOPED_TRACE (barOn ? "bar on" : "bar off");
            const auto toggleBefore = driver.pixelAt (host.at (scaled (tooltipsToggle)));
            const auto givenBack = host.sizesGivenBack;
            click (scaled (tooltipsToggle));
            ASSERT_TRUE (awaitEffect ("the toggle's colour changed",
                                      [&] { return driver.pixelAt (host.at (scaled (tooltipsToggle))) != toggleBefore; },
                                      driver.lastEvent()));

            if (! barOn)
            {
                ASSERT_TRUE (awaitEffect ("the host's size back", [&] { return host.sizesGivenBack > givenBack; }, driver.lastEvent()));
            }

            EXPECT_EQ (host.viewSize(), juce::Point<int> (width, height));
        }

        // The bar names the control under the pointer: what it shows changes from the toggle's text to the knob's.
        const auto before = shownWindow();
        driver.moveTo (host.at (scaled (shapeKnob)));
        EXPECT_TRUE (awaitEffect ("the knob's text in the bar",
                                  [&] { const auto image = shownWindow(); return ink (image) >= 8 && pixelsChanged (before, image, text, 0, 1) > 0; },
                                  driver.lastEvent()));
        writePng (shownWindow(), currentTestName() + "-" + juce::String (width));
        EXPECT_EQ (host.viewSize(), juce::Point<int> (width, height));
    }
}
} // namespace

#endif

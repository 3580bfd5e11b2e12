// The editor's knobs and boxes under a real pointer: hovering shades a knob, and a drag that starts on a box's value
// text moves the box, as the box's value text lets clicks through to it.

#if SYLVANE_XTEST

#include "host/HostedEditor.h"

#include <gtest/gtest.h>

namespace
{
using namespace sylvane::test;

/** The product's editor at its design size 740 x 312 in the light scheme. */
class HostedEditorSliders : public HostedEditorTest
{
protected:
    void SetUp() override
    {
        editorBackground = juce::Colour (0xffb5b6ba);
        HostedEditorTest::SetUp();
    }

    // The Mod Depth knob's disc in "Mod": its top, away from the pointer, and a point low on it.
    static constexpr juce::Point<int> modDepthDiscTop { 423, 180 };
    static constexpr juce::Point<int> modDepthDiscLow { 423, 214 };
    // The value text inside the High Cut box in "Input".
    static constexpr juce::Point<int> highCutValueText { 43, 149 };
    // The background between the sections.
    static constexpr juce::Point<int> awayFromEveryWidget { 3, 150 };
};

TEST_F (HostedEditorSliders, HoveringAKnobShadesItsDiscUntilThePointerLeaves)
{
    // The light scheme's knob disc is dark: the hover shade makes it darker still.
    const auto disc = juce::Colour (0xff45474f);
    const auto shaded = disc.withMultipliedLightness (0.95f);
    ASSERT_NE (shaded, disc);

    const auto discShows = [&] (juce::Colour colour)
    {
        return awaitEffect ("the disc in " + colour.toDisplayString (true),
                            [&] { return pixelNear (shownEditor(), modDepthDiscTop.x, modDepthDiscTop.y, colour, 1); },
                            driver.lastEvent());
    };

    driver.moveTo (at (awayFromEveryWidget));
    ASSERT_TRUE (discShows (disc)) << driver.pixelAt (at (modDepthDiscTop)).toDisplayString (true);

    driver.moveTo (at (modDepthDiscLow));
    EXPECT_TRUE (discShows (shaded)) << driver.pixelAt (at (modDepthDiscTop)).toDisplayString (true);
    grabEditor ("-hovered");

    driver.moveTo (at (awayFromEveryWidget));
    EXPECT_TRUE (discShows (disc)) << driver.pixelAt (at (modDepthDiscTop)).toDisplayString (true);
}

TEST_F (HostedEditorSliders, ADragStartingOnABoxsValueTextMovesTheBox)
{
    auto& highCut = parameter ("High Cut");
    const auto before = highCut.getValue();
    const auto up = before < 0.5f;

    drag (highCutValueText, highCutValueText + juce::Point<int> (0, up ? -120 : 120));
    EXPECT_TRUE (awaitEffect ("High Cut moved by 0.2", [&] { return std::abs (highCut.getValue() - before) > 0.2f; },
                              driver.lastEvent()))
        << before << " -> " << highCut.getValue();
    EXPECT_EQ (highCut.getValue() > before, up);
    grabEditor();
}

} // namespace

#endif

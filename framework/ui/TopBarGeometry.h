#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tovik::topBarGeometry
{

// The numbers behind the top bar's layout and its arrows, as pure functions so they can be checked on their own.

/** Where the bar's pieces go. A piece that is not there (no right-hand component) keeps empty bounds. */
struct Layout
{
    juce::Rectangle<int> presetName, previous, next, logo, right;

    /** The name button's "cornerRadius" property: half its height, rounded down. */
    int presetNameCornerRadius = 0;
};

/** The margin a side needs to keep clear of a display's unsafe edge: the part of the inset that reaches into the
    bar (the inset less the bar's distance from that edge of its window, never below 0), less 10. Without a window
    the caller passes -10.
*/
[[nodiscard]] int safeMargin (int displayInset, int distanceFromWindowEdge) noexcept;

/** The logo button's width at the height: the drawable's aspect kept inside the edge indent on both sides. An
    image without a positive width and height (a logo that did not parse, or has empty bounds) gives 0.
*/
[[nodiscard]] int logoButtonWidth (int height, int edgeIndent, juce::Rectangle<float> imageBounds) noexcept;

/** The bar's layout at its size.

    @param margins        the bar's margins
    @param leftSafe       the safe margin on the left (see safeMargin), -10 without a window
    @param rightSafe      the same on the right
    @param logoImage      the bounds of the logo button's normal drawable (empty when there is none)
    @param logoEdgeIndent the logo button's edge indent
    @param rightSize      the right-hand component's own size; null when there is none
*/
[[nodiscard]] Layout layout (int width, int height, juce::BorderSize<int> margins, int leftSafe, int rightSafe,
                             juce::Rectangle<float> logoImage, int logoEdgeIndent,
                             const juce::Rectangle<int>* rightSize) noexcept;

/** The colour an arrow is stroked in, from its text colour: a little lighter (on a dark colour, darker) while the
    mouse is over it; darker while pressed. Hovering wins over pressing.
*/
[[nodiscard]] juce::Colour arrowColour (juce::Colour textColour, bool highlighted, bool down) noexcept;

/** The chevron in the unit square, pointing right, turned about the square's centre by the angle (radians). */
[[nodiscard]] juce::Path arrowPath (float angleRadians);

/** The area the chevron is fitted into: the bounds less 8 pixels on each side. */
[[nodiscard]] juce::Rectangle<float> arrowArea (juce::Rectangle<float> bounds) noexcept;

} // namespace tovik::topBarGeometry

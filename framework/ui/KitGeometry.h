#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <utility>

namespace tovik::kitGeometry
{

// The numbers behind the kit's drawing, as pure functions so they can be checked on their own.

//==============================================================================
// Alphas

/** Alpha factor of a disabled button's colours. */
inline constexpr float disabledButtonAlpha = 0.4f;

/** Component alpha of the enabled and the disabled look. */
[[nodiscard]] constexpr float enabledLookAlpha (bool enabled) noexcept { return enabled ? 1.0f : 0.65f; }

//==============================================================================
// Buttons

/** Outline thickness of the rounded button: 1 when the outline shows, else 0. */
[[nodiscard]] float roundedButtonLineWidth (juce::Colour outline) noexcept;

/** The rounded button's body: the local bounds reduced by half the line width on every side, never negative. */
[[nodiscard]] juce::Rectangle<float> roundedButtonBounds (juce::Rectangle<float> localBounds, float lineWidth) noexcept;

/** Corner size: the "cornerRadius" property when present, else half the body's height rounded down. */
[[nodiscard]] float roundedButtonCornerSize (std::optional<double> cornerRadiusProperty, float bodyHeight) noexcept;

/** The rounded button's fill colour. */
[[nodiscard]] juce::Colour roundedButtonFill (juce::Colour background, bool hasFocus, bool enabled, bool highlighted,
                                              bool down) noexcept;

/** The flat button's body: (1, 1, w - 2, h - 2), never negative. */
[[nodiscard]] juce::Rectangle<float> flatButtonBounds (int width, int height) noexcept;

/** The flat button's fill colour. */
[[nodiscard]] juce::Colour flatButtonFill (juce::Colour background, bool enabled, bool highlighted, bool down) noexcept;

/** The underline button's dots along the bottom edge. */
[[nodiscard]] juce::RectangleList<float> underlineDots (int width, int height);

/** The underline button's dot colour from its text colour. */
[[nodiscard]] juce::Colour underlineColour (juce::Colour textOff, bool enabled, bool highlighted) noexcept;

/** Text button font height: the "fontHeight" property when present, else min (15, 0.66 x button height). */
[[nodiscard]] float textButtonFontHeight (std::optional<double> fontHeightProperty, int buttonHeight) noexcept;

/** Text height of a drawable button with its text below the image; below 1 means no text. */
[[nodiscard]] int drawableButtonTextHeight (int buttonHeight) noexcept;

//==============================================================================
// Scroll bars

/** The scroll bar thumb's rectangle. */
[[nodiscard]] juce::Rectangle<float> scrollbarThumb (int x, int y, int width, int height, bool vertical,
                                                     int thumbStart, int thumbSize) noexcept;

//==============================================================================
// Pop-up menus

/** Horizontal text inset of a menu item: the look-and-feel's lower bound or a twentieth of the width. */
[[nodiscard]] int popupMenuItemMargin (int lowerBound, int itemWidth) noexcept;

/** The text area of a menu item for a given inset. */
[[nodiscard]] juce::Rectangle<int> popupMenuTextArea (juce::Rectangle<int> itemArea, int margin) noexcept;

/** The one-pixel row of a separator item. */
[[nodiscard]] juce::Rectangle<int> popupMenuSeparatorRow (juce::Rectangle<int> itemArea) noexcept;

/** The highlight of an active item: 2 pixels in from both sides. */
[[nodiscard]] juce::Rectangle<int> popupMenuHighlight (juce::Rectangle<int> itemArea) noexcept;

/** A font height limited to what an item of the given height holds (height / 1.3); a non-positive limit height
    leaves it unchanged.
*/
[[nodiscard]] float limitedPopupMenuFontHeight (float fontHeight, int itemHeight) noexcept;

/** Ideal item height: the standard height when positive, else 1.3 x the font height, rounded. */
[[nodiscard]] int idealPopupMenuItemHeight (float fontHeight, int standardItemHeight) noexcept;

/** Ideal item width of the kit's menu style: the text width plus a fifth of the item height. */
[[nodiscard]] int idealPopupMenuItemWidthV1 (float textWidth, int idealHeight) noexcept;

/** Ideal item width of the product's menu style: 4 pixels narrower than the text. */
[[nodiscard]] int idealPopupMenuItemWidthVerb (float textWidth) noexcept;

//==============================================================================
// Combo boxes

/** The two dots of the kit's combo box: right one first. */
[[nodiscard]] std::pair<juce::Rectangle<float>, juce::Rectangle<float>> comboBoxDots (int width, int height) noexcept;

/** The start of the product combo box's chevron. */
[[nodiscard]] juce::Point<float> comboBoxChevronStart (int width, int height) noexcept;

//==============================================================================
// Velocity drag

/** The proportion of its length a slider moves for one drag event in velocity mode: the movement, limited to
    max (200, the drag region size) either way, times 0.1 over the drag sensitivity in pixels. The sign is the
    movement's; the caller applies the slider's direction.
*/
[[nodiscard]] double velocityDragSpeed (double movementPixels, int dragRegionSize, int sensitivityPixels) noexcept;

} // namespace tovik::kitGeometry

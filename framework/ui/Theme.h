#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace tovik::Theme
{

/** Whether a background counts as dark: its perceived brightness is below one half. */
[[nodiscard]] bool isDark (juce::Colour background) noexcept;

/** The logo's accent: on a dark background the colour 40 % of the way from background to text, else the text. */
[[nodiscard]] juce::Colour logoAccent (juce::Colour background, juce::Colour text) noexcept;

/** The logo drawn for a scheme: what a fill of the given colour becomes, or nothing when it stays as it is.

    Black becomes the text colour, keeping its alpha. The four greys #111111 to #444444 become the colour t of the
    way from background to accent, with t = 0.1 to 0.4 on a light background and 0.5 - t on a dark one.
*/
[[nodiscard]] std::optional<juce::Colour> logoFill (juce::Colour fill, juce::Colour background, juce::Colour text) noexcept;

/** What a stroke of the given colour becomes: black becomes the text colour, keeping its alpha. */
[[nodiscard]] std::optional<juce::Colour> logoStroke (juce::Colour stroke, juce::Colour text) noexcept;

/** Calls the function for every shape of the drawable: the drawable itself first, then each child before its own
    children.
*/
void forEachShape (juce::Drawable& drawable, const std::function<void (juce::DrawableShape&)>& function);

/** Recolours the logo for a scheme's background and text colours (see logoFill and logoStroke). Only solid fills
    and strokes take part; a shape is changed (and repainted) only where its colour changes.
*/
void processLogoColours (juce::Drawable& drawable, juce::Colour background, juce::Colour text);

} // namespace tovik::Theme

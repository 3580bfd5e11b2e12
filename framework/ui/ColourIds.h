#pragma once

namespace tovik
{

/** Colour identifiers of the kit's theme: set on every look-and-feel of the kit by its colour-scheme mapping and
    read by kit widgets through `juce::Component::findColour`.
*/
struct ThemeColourIds
{
    enum
    {
        backgroundColourId = 0x3000000,
        textColourId = 0x3000001,
        secondaryTextColourId = 0x3000002,
        transparentColourId = 0x3000010,
        selectionColourId = 0x3000020,
        selectedTextColourId = 0x3000021,
        mutedColourId = 0x3000022,
        surfaceColourId = 0x3000030,
        surfaceSecondaryTextColourId = 0x3000031,
        surfaceAccentColourId = 0x3000032,
        surfaceTextColourId = 0x3000033,
        surfaceHighlightColourId = 0x3000034
    };
};

/** The scheme's accent colour. */
inline constexpr int accentColourId = 0x3000004;

/** A per-component tint. Never set by a colour-scheme mapping: only on single components, where the kit's drawing
    blends toward it when it is set on the widget itself.
*/
inline constexpr int tintColourId = 0x3000040;

} // namespace tovik

#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>

namespace tovik
{

//==============================================================================
/** The 28 colours every part of the interface takes its colours from. A plain value, copied whole; the order of
    the members is fixed (it is the order of the palettes below).
*/
struct ColourScheme
{
    static constexpr int numColours = 28;

    juce::Colour background, surface, text, secondaryText, controlText, controlTextOn, controlBackground,
        controlOutline, sliderThumb, sliderBackground, sliderOutline, boxSliderThumb, boxSliderBackground,
        boxSliderOutline, displayForeground, displayBackground, displayOutline, transparent, meterPeak, meterOver,
        meterLow, meterMid, meterHigh, accent, accentSecondary, selection, freezeTint, infiniteTint;

    /** Builds a scheme from 28 ARGB values in member order. */
    static ColourScheme fromArgb (const std::array<uint32_t, numColours>& argb) noexcept;

    /** The scheme every look-and-feel starts with. */
    static ColourScheme classDefault() noexcept;

    /** The product's light scheme. */
    static ColourScheme light() noexcept;

    /** The product's dark scheme. */
    static ColourScheme dark() noexcept;
};

/** The ARGB values of the three palettes, in member order. */
extern const std::array<uint32_t, ColourScheme::numColours> defaultPaletteArgb;
extern const std::array<uint32_t, ColourScheme::numColours> lightPaletteArgb;
extern const std::array<uint32_t, ColourScheme::numColours> darkPaletteArgb;

} // namespace tovik

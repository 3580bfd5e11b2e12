/*
 * Builds colour schemes from three fixed palettes of 28 ARGB words each. fromArgb writes palette
 * word i into the member that the pointer-to-member table names at index i. The table and every
 * palette must therefore keep the order in which ColourScheme declares its members.
 */
#include "framework/ui/ColourScheme.h"

namespace tovik
{

// clang-format off
const std::array<uint32_t, ColourScheme::numColours> defaultPaletteArgb {
    0xff202328, 0xff202328, 0xffe5ecf4, 0xffb4bcc7, 0xffe5ecf4, 0xff202328, 0xff333656, 0xff000000,
    0xffe5ecf4, 0xff333656, 0xff000000, 0xffe5ecf4, 0xff333656, 0xff000000, 0xffe5ecf4, 0xff333656,
    0xff000000, 0x00000000, 0xffe5ecf4, 0xffea3c3c, 0xff24dd58, 0xfff4d323, 0xffea3c3c, 0xff816797,
    0xff816797, 0xff816797, 0xff816797, 0xff816797
};

// Each palette's size is fixed by its std::array type. An initialiser with fewer values still
// compiles, with the rest zeroed, so a new member needs a value added to every palette.
const std::array<uint32_t, ColourScheme::numColours> lightPaletteArgb {
    0xffb5b6ba, 0xffb5b6ba, 0xff000000, 0xff596164, 0xff2e2e2e, 0xffedebeb, 0xffd4d2d2, 0xff2e2e2e,
    0xffedebeb, 0xff45474f, 0xff000000, 0xff2e2e2e, 0xffe0dedf, 0xff000000, 0xff2e2e2e, 0xffcccaca,
    0xff000000, 0x00000000, 0xff000000, 0xffff0000, 0xff619c7f, 0xffead565, 0xffea7a57, 0xffe6623e,
    0xffcc435a, 0xff2a2a2a, 0xff50b4ce, 0xff40bd91
};

const std::array<uint32_t, ColourScheme::numColours> darkPaletteArgb {
    0xff2b2d30, 0xff252729, 0xffe5ecf4, 0xffa7b2be, 0xffe5ecf4, 0xff111212, 0xff434445, 0xff000000,
    0xffe5ecf4, 0xff1a1c1f, 0xff000000, 0xffe5ecf4, 0xff252729, 0xff000000, 0xffabb6c2, 0xff343536,
    0xff000000, 0x00000000, 0xffe5ecf4, 0xffff0000, 0xff72d595, 0xffded272, 0xffd96951, 0xff6f8ee3,
    0xffaf6fe3, 0xffe5ecf4, 0xff76c0df, 0xffde856f
};
// clang-format on

namespace
{
// Member order: the palettes' order.
constexpr std::array<juce::Colour ColourScheme::*, ColourScheme::numColours> members {
    &ColourScheme::background,        &ColourScheme::surface,           &ColourScheme::text,
    &ColourScheme::secondaryText,     &ColourScheme::controlText,       &ColourScheme::controlTextOn,
    &ColourScheme::controlBackground, &ColourScheme::controlOutline,    &ColourScheme::sliderThumb,
    &ColourScheme::sliderBackground,  &ColourScheme::sliderOutline,     &ColourScheme::boxSliderThumb,
    &ColourScheme::boxSliderBackground, &ColourScheme::boxSliderOutline, &ColourScheme::displayForeground,
    &ColourScheme::displayBackground, &ColourScheme::displayOutline,    &ColourScheme::transparent,
    &ColourScheme::meterPeak,         &ColourScheme::meterOver,         &ColourScheme::meterLow,
    &ColourScheme::meterMid,          &ColourScheme::meterHigh,         &ColourScheme::accent,
    &ColourScheme::accentSecondary,   &ColourScheme::selection,         &ColourScheme::freezeTint,
    &ColourScheme::infiniteTint
};
} // namespace

// Starts from a default-constructed scheme and overwrites every member. The loop runs over the
// table, whose size is numColours by its type, so argb is never read past its end.
ColourScheme ColourScheme::fromArgb (const std::array<uint32_t, numColours>& argb) noexcept
{
    ColourScheme scheme;

    // Assigns through the pointer to member on this scheme. Index 2 of the table is
    // &ColourScheme::text, so argb[2] becomes scheme.text.
    for (size_t i = 0; i < members.size(); ++i)
        scheme.*members[i] = juce::Colour (argb[i]);

    return scheme;
}

// Each call builds a fresh copy from its palette; nothing is cached between calls.
ColourScheme ColourScheme::classDefault() noexcept { return fromArgb (defaultPaletteArgb); }
ColourScheme ColourScheme::light() noexcept { return fromArgb (lightPaletteArgb); }
ColourScheme ColourScheme::dark() noexcept { return fromArgb (darkPaletteArgb); }

} // namespace tovik

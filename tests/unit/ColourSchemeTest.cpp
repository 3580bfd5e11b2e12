/*
 * Tests the three colour schemes and how a look-and-feel turns a scheme into JUCE and kit colour
 * ids. A table of member pointers gives every scheme entry's expected value in each palette, and
 * inTableOrder flattens any scheme into a vector so whole schemes can be compared at once. The
 * remaining tests read ids from look-and-feels, including colours derived from scheme entries.
 * Order matters: a look-and-feel's constructor applies only the base mapping, so a scheme is
 * copied into colourScheme and applyColourScheme is called before ids are read, as withLightScheme
 * does.
 */
#include "framework/ui/ColourIds.h"
#include "framework/ui/FlexPanel.h"
#include "framework/ui/Labeled.h"
#include "framework/ui/TextButton.h"
#include "framework/ui/TopBar.h"
#include "framework/ui/VerbLookAndFeel.h"
#include "resources/ProductConstants.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using tovik::ColourScheme;

namespace
{
// One scheme entry: a pointer to the ColourScheme member, so one loop can read that entry from any
// scheme, plus its expected value in each palette.
struct PaletteRow
{
    juce::Colour ColourScheme::*entry;
    // Raw 0xAARRGGBB words, turned into colours through argb.
    uint32_t classDefault, light, dark;
};

// The three palettes as the design gives them, one row per entry in scheme order.
const PaletteRow paletteTable[] {
    { &ColourScheme::background, 0xff202328u, 0xffb5b6bau, 0xff2b2d30u },
    { &ColourScheme::surface, 0xff202328u, 0xffb5b6bau, 0xff252729u },
    { &ColourScheme::text, 0xffe5ecf4u, 0xff000000u, 0xffe5ecf4u },
    { &ColourScheme::secondaryText, 0xffb4bcc7u, 0xff596164u, 0xffa7b2beu },
    { &ColourScheme::controlText, 0xffe5ecf4u, 0xff2e2e2eu, 0xffe5ecf4u },
    { &ColourScheme::controlTextOn, 0xff202328u, 0xffedebebu, 0xff111212u },
    { &ColourScheme::controlBackground, 0xff333656u, 0xffd4d2d2u, 0xff434445u },
    { &ColourScheme::controlOutline, 0xff000000u, 0xff2e2e2eu, 0xff000000u },
    { &ColourScheme::sliderThumb, 0xffe5ecf4u, 0xffedebebu, 0xffe5ecf4u },
    { &ColourScheme::sliderBackground, 0xff333656u, 0xff45474fu, 0xff1a1c1fu },
    { &ColourScheme::sliderOutline, 0xff000000u, 0xff000000u, 0xff000000u },
    { &ColourScheme::boxSliderThumb, 0xffe5ecf4u, 0xff2e2e2eu, 0xffe5ecf4u },
    { &ColourScheme::boxSliderBackground, 0xff333656u, 0xffe0dedfu, 0xff252729u },
    { &ColourScheme::boxSliderOutline, 0xff000000u, 0xff000000u, 0xff000000u },
    { &ColourScheme::displayForeground, 0xffe5ecf4u, 0xff2e2e2eu, 0xffabb6c2u },
    { &ColourScheme::displayBackground, 0xff333656u, 0xffcccacau, 0xff343536u },
    { &ColourScheme::displayOutline, 0xff000000u, 0xff000000u, 0xff000000u },
    { &ColourScheme::transparent, 0x00000000u, 0x00000000u, 0x00000000u },
    { &ColourScheme::meterPeak, 0xffe5ecf4u, 0xff000000u, 0xffe5ecf4u },
    { &ColourScheme::meterOver, 0xffea3c3cu, 0xffff0000u, 0xffff0000u },
    { &ColourScheme::meterLow, 0xff24dd58u, 0xff619c7fu, 0xff72d595u },
    { &ColourScheme::meterMid, 0xfff4d323u, 0xffead565u, 0xffded272u },
    { &ColourScheme::meterHigh, 0xffea3c3cu, 0xffea7a57u, 0xffd96951u },
    { &ColourScheme::accent, 0xff816797u, 0xffe6623eu, 0xff6f8ee3u },
    { &ColourScheme::accentSecondary, 0xff816797u, 0xffcc435au, 0xffaf6fe3u },
    { &ColourScheme::selection, 0xff816797u, 0xff2a2a2au, 0xffe5ecf4u },
    { &ColourScheme::freezeTint, 0xff816797u, 0xff50b4ceu, 0xff76c0dfu },
    { &ColourScheme::infiniteTint, 0xff816797u, 0xff40bd91u, 0xffde856fu },
};

juce::Colour argb (uint32_t value) { return juce::Colour (value); }

/** Every colour of a scheme, in the table's order. */
std::vector<juce::Colour> inTableOrder (const ColourScheme& scheme)
{
    std::vector<juce::Colour> colours;

    // The vector follows the table's row order, so two vectors compare equal only when every
    // tabled entry matches.
    for (const auto& row : paletteTable)
        colours.push_back (scheme.*row.entry);

    return colours;
}

TEST (ColourScheme, PalettesHoldTheDesignedColoursInSchemeOrder)
{
    // A table that skips an entry, or a count that disagrees with it, stops the test before any
    // per-row check runs.
    ASSERT_EQ (std::size (paletteTable), static_cast<size_t> (ColourScheme::numColours));

    const auto classDefault = ColourScheme::classDefault();
    const auto light = ColourScheme::light();
    const auto dark = ColourScheme::dark();

    for (size_t i = 0; i < std::size (paletteTable); ++i)
    {
        const auto& row = paletteTable[i];
        // On failure, the trace gives the row index, which is the entry's position in scheme
        // order.
        SCOPED_TRACE (testing::Message() << "entry " << i);
        EXPECT_EQ (classDefault.*row.entry, argb (row.classDefault));
        EXPECT_EQ (light.*row.entry, argb (row.light));
        EXPECT_EQ (dark.*row.entry, argb (row.dark));
    }

    // The shared constants are copies of the product palettes.
    EXPECT_EQ (inTableOrder (tovik::lightColourScheme), inTableOrder (light));
    EXPECT_EQ (inTableOrder (tovik::darkColourScheme), inTableOrder (dark));
}

TEST (ColourScheme, ALookAndFeelStartsFromTheClassDefault)
{
    tovik::VerbLookAndFeel lookAndFeel;
    EXPECT_EQ (inTableOrder (lookAndFeel.colourScheme), inTableOrder (ColourScheme::classDefault()));
    // 0xff202328 is the class default background and 0xff333656 its controlBackground, so the
    // constructor has already mapped both.
    EXPECT_EQ (lookAndFeel.findColour (tovik::ThemeColourIds::backgroundColourId), argb (0xff202328));
    EXPECT_EQ (lookAndFeel.findColour (juce::TextButton::buttonColourId), argb (0xff333656));
}

/** A look-and-feel after the light scheme has been copied in and applied, as the editor's switch does. */
template <typename LookAndFeel>
std::unique_ptr<LookAndFeel> withLightScheme()
{
    auto lookAndFeel = std::make_unique<LookAndFeel>();
    lookAndFeel->colourScheme = ColourScheme::light();
    // Without this call, the ids would keep the values the constructor set from the class default.
    lookAndFeel->applyColourScheme();
    return lookAndFeel;
}

TEST (ColourScheme, TheLightSchemeReachesJuceAndKitColourIds)
{
    const auto lookAndFeel = withLightScheme<tovik::VerbLookAndFeel>();
    // Derived expectations use the same JUCE colour operations on the scheme's own entries, so
    // they do not depend on particular light palette values.
    const auto& s = lookAndFeel->colourScheme;

    struct Case
    {
        int id;
        juce::Colour expected;
    };

    // Most fixed expectations are light palette entries. For example, 0xffd4d2d2 is
    // controlBackground, 0xffe6623e is accent, 0xffedebeb is controlTextOn and 0xffb5b6ba is
    // background. juce::Colour() is transparent black, expected for ids the scheme leaves
    // see-through.
    const Case cases[] {
        // A highlighted menu item is the inverse of a plain one.
        { juce::PopupMenu::highlightedBackgroundColourId, argb (0xff2e2e2e) },
        { juce::PopupMenu::highlightedTextColourId, argb (0xffd4d2d2) },
        { juce::PopupMenu::backgroundColourId, argb (0xffd4d2d2) },
        { juce::PopupMenu::textColourId, argb (0xff2e2e2e) },
        { juce::TextButton::buttonColourId, argb (0xffd4d2d2) },
        { juce::TextButton::buttonOnColourId, argb (0xffe6623e) },
        { juce::TextButton::textColourOnId, argb (0xffedebeb) },
        { tovik::TextButton::outlineColourId, argb (0xff2e2e2e) },
        { juce::ComboBox::outlineColourId, argb (0xff2e2e2e) },
        { juce::ResizableWindow::backgroundColourId, argb (0xffb5b6ba) },
        { juce::Slider::trackColourId, juce::Colour() },
        { juce::ListBox::backgroundColourId, juce::Colour() },
        { juce::AlertWindow::backgroundColourId, argb (0xffb5b6ba) },
        { tovik::Labeled<tovik::Slider>::labelTextColourId, argb (0xff596164) },
        { tovik::ThemeColourIds::selectionColourId, argb (0xff2a2a2a) },
        { tovik::ThemeColourIds::selectedTextColourId, argb (0xffb5b6ba) },
        { tovik::accentColourId, argb (0xffe6623e) },
        { tovik::ThemeColourIds::mutedColourId, s.text.interpolatedWith (s.background, 0.85f) },
        { tovik::ThemeColourIds::surfaceHighlightColourId, s.surface.brighter (0.2f) },
        { tovik::FlexPanel::separatorColourId, s.background.contrasting (0.05f) },
        { tovik::FlexPanel::titleTextColourId, s.text.contrasting (0.1f) },
        { tovik::FlexPanel::backgroundColourId, juce::Colour() },
        { tovik::TopBar::backgroundColourId, argb (0xffb5b6ba) },
        { tovik::TopBar::bottomLineColourId, s.text.interpolatedWith (s.background, 0.85f) },
        { juce::ScrollBar::thumbColourId, s.background.contrasting (0.6f) },
        { juce::TooltipWindow::textColourId, s.text.interpolatedWith (s.secondaryText, 0.5f) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "colour id 0x" << juce::String::toHexString (c.id));
        EXPECT_EQ (lookAndFeel->findColour (c.id), c.expected);
    }

    // JUCE's own palette follows the scheme: it recomputes its ids from window background, text and fill.
    const auto juceScheme = lookAndFeel->getCurrentColourScheme();
    EXPECT_EQ (juceScheme.getUIColour (juce::LookAndFeel_V4::ColourScheme::windowBackground), s.background);
    EXPECT_EQ (juceScheme.getUIColour (juce::LookAndFeel_V4::ColourScheme::defaultText), s.text);
    EXPECT_EQ (juceScheme.getUIColour (juce::LookAndFeel_V4::ColourScheme::defaultFill), s.accent);
    // The outline is the one JUCE palette colour not taken from the scheme; it stays at JUCE's
    // dark-scheme value.
    EXPECT_EQ (juceScheme.getUIColour (juce::LookAndFeel_V4::ColourScheme::outline),
               juce::LookAndFeel_V4::getDarkColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::outline));
}

TEST (ColourScheme, TheConstructorRunsOnlyTheBaseMapping)
{
    // While the root class builds, the object is not yet a VerbLookAndFeel: the tooltip colour is JUCE's until
    // the scheme is applied once more.
    tovik::VerbLookAndFeel lookAndFeel;
    const auto& s = lookAndFeel.colourScheme;
    const auto juceTooltipText = juce::LookAndFeel_V4::getDarkColourScheme().getUIColour (
        juce::LookAndFeel_V4::ColourScheme::highlightedText);

    // Right after construction, the tooltip text colour is still the one the JUCE dark palette
    // gives it.
    EXPECT_EQ (lookAndFeel.findColour (juce::TooltipWindow::textColourId), juceTooltipText);

    lookAndFeel.applyColourScheme();
    // After applying again, the tooltip text is the halfway blend of text and secondaryText.
    EXPECT_EQ (lookAndFeel.findColour (juce::TooltipWindow::textColourId),
               s.text.interpolatedWith (s.secondaryText, 0.5f));

    // Same for the box style: the slider colours are the base ones until the scheme is applied again.
    tovik::VerbBoxSliderLookAndFeel box;
    // Before reapplying, the box style's slider background is its scheme's sliderBackground, the
    // base mapping's choice.
    EXPECT_EQ (box.findColour (juce::Slider::backgroundColourId), box.colourScheme.sliderBackground);
    box.colourScheme = ColourScheme::light();
    box.applyColourScheme();
    // After applying the light scheme, the box style uses the box-slider entries instead.
    // 0xffe0dedf is boxSliderBackground, 0xff2e2e2e is boxSliderThumb (used for both text box text
    // and thumb), and the rotary fill is the accent.
    EXPECT_EQ (box.findColour (juce::Slider::backgroundColourId), argb (0xffe0dedf));
    EXPECT_EQ (box.findColour (juce::Slider::textBoxTextColourId), argb (0xff2e2e2e));
    EXPECT_EQ (box.findColour (juce::Slider::thumbColourId), argb (0xff2e2e2e));
    EXPECT_EQ (box.findColour (juce::Slider::rotarySliderFillColourId), argb (0xffe6623e));
}

TEST (ColourScheme, SwitchingSchemesLeavesATintInPlaceAndIgnoresTheTransparentEntry)
{
    tovik::VerbLookAndFeel lookAndFeel;
    juce::Component widget;
    widget.setLookAndFeel (&lookAndFeel);
    // The tint is set on the widget itself, not on the look-and-feel.
    widget.setColour (tovik::tintColourId, argb (0xff50b4ce));

    lookAndFeel.colourScheme = ColourScheme::dark();
    lookAndFeel.colourScheme.transparent = argb (0xff123456); // read by nothing
    lookAndFeel.applyColourScheme();

    // The scheme switch leaves tintColourId unspecified on the look-and-feel, so the widget's own
    // tint is still the one it finds.
    EXPECT_FALSE (lookAndFeel.isColourSpecified (tovik::tintColourId));
    EXPECT_EQ (widget.findColour (tovik::tintColourId), argb (0xff50b4ce));
    // The opaque value written to the transparent entry does not reach transparentColourId or
    // trackColourId; both stay transparent black.
    EXPECT_EQ (lookAndFeel.findColour (tovik::ThemeColourIds::transparentColourId), juce::Colour());
    EXPECT_EQ (lookAndFeel.findColour (juce::Slider::trackColourId), juce::Colour());
    widget.setLookAndFeel (nullptr);
}
} // namespace

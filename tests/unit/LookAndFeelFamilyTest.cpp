/*
 * Checks the shared behaviour of each look-and-feel class in the family and the kit geometry
 * helpers that their drawing uses. The Family table drives the first test: each row builds a fresh
 * instance through its factory and holds the margin and justification that class must report,
 * while fonts and the disabled alpha must match for every row. The other tests call the geometry
 * functions with fixed sizes and compare exact rectangles, colours and heights. Several also paint
 * a button background into an image and read single pixels, attaching the look and feel to the
 * button first and detaching it before the test ends.
 */
#include "framework/ui/ComponentProperties.h"
#include "framework/ui/KitGeometry.h"
#include "framework/ui/TextButton.h"
#include "framework/ui/VerbLookAndFeel.h"
#include "resources/ProductConstants.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace geometry = tovik::kitGeometry;

namespace
{
// One row per look-and-feel class: a name for the failure trace, a factory, and the popup margin
// and justification flags that class must return.
struct Family
{
    const char* name;
    // Returns the base type, so the loop can call every member through the same interface.
    std::function<std::unique_ptr<tovik::TovikLookAndFeel>()> make;
    int menuMargin;
    int justification;
};

// V1, VerbBoxSlider and VerbUnderlineButton share margin 5 and centred text; only Verb differs,
// with margin 3 and left-justified text.
const Family family[] {
    { "V1", [] { return std::make_unique<tovik::TovikLookAndFeelV1>(); }, 5, juce::Justification::centred },
    { "Verb", [] { return std::make_unique<tovik::VerbLookAndFeel>(); }, 3, juce::Justification::left },
    { "VerbBoxSlider", [] { return std::make_unique<tovik::VerbBoxSliderLookAndFeel>(); }, 5, juce::Justification::centred },
    { "VerbUnderlineButton", [] { return std::make_unique<tovik::VerbUnderlineButtonLookAndFeel>(); }, 5,
      juce::Justification::centred },
};

TEST (LookAndFeelFamily, MenuMarginsJustificationsAndFontsPerClass)
{
    for (const auto& member : family)
    {
        // Tags every failure in this iteration with the class name, since all rows run the same
        // checks.
        SCOPED_TRACE (member.name);
        auto lookAndFeel = member.make();
        EXPECT_EQ (lookAndFeel->getPopupMenuItemMargin(), member.menuMargin);
        EXPECT_EQ (lookAndFeel->getPopupMenuItemJustification ("Item").getFlags(), member.justification);

        // A wide item's inset is a twentieth of its width; a narrow one's is the class's lower bound.
        EXPECT_EQ (geometry::popupMenuItemMargin (lookAndFeel->getPopupMenuItemMargin(), 200), 10);
        // 40 / 20 = 2 is below every row's margin (3 or 5), so the class's own margin comes back;
        // at width 200 the twentieth, 10, is above both.
        EXPECT_EQ (geometry::popupMenuItemMargin (lookAndFeel->getPopupMenuItemMargin(), 40), member.menuMargin);

        const auto labelFont = lookAndFeel->getDefaultLabelFont();
        // Compares typeface pointers, so the label font must share the one regular typeface object
        // rather than hold an equal copy.
        EXPECT_EQ (labelFont.getTypefacePtr().get(), tovik::regularTypeface.get().get());
        EXPECT_FLOAT_EQ (labelFont.getHeight(), 15.0f);

        // The label's own 20-pixel font carries extra kerning of 0.3. The look and feel keeps its
        // height but resets the kerning to 0.
        juce::Label label ({}, "Text");
        auto kerned = juce::Font (20.0f);
        kerned.setExtraKerningFactor (0.3f);
        label.setFont (kerned);
        EXPECT_FLOAT_EQ (lookAndFeel->getLabelFont (label).getExtraKerningFactor(), 0.0f);
        EXPECT_FLOAT_EQ (lookAndFeel->getLabelFont (label).getHeight(), 20.0f);

        EXPECT_FLOAT_EQ (lookAndFeel->getPopupMenuFont().getHeight(), 15.0f);

        juce::Component component;
        lookAndFeel->setEnabledLook (component, false);
        EXPECT_NEAR (component.getAlpha(), 0.65f, 1.0f / 255.0f); // JUCE keeps the alpha in 8 bits
        lookAndFeel->setEnabledLook (component, true);
        EXPECT_FLOAT_EQ (component.getAlpha(), 1.0f);
    }
}

TEST (LookAndFeelFamily, TextButtonFontHeightFollowsThePropertyRule)
{
    tovik::TovikLookAndFeelV1 lookAndFeel;
    juce::TextButton button;

    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, 30).getHeight(), 15.0f); // min (15, 19.8)
    // 20 × 0.66 = 13.2, below the cap of 15, so the height follows the button height here.
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, 20).getHeight(), 13.2f);
    EXPECT_EQ (lookAndFeel.getTextButtonFont (button, 20).getTypefacePtr().get(), tovik::regularTypeface.get().get());

    button.getProperties().set (tovik::fontHeight, juce::var());
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, 20).getHeight(), 13.2f); // void counts as absent

    // A numeric fontHeight property replaces the height rule outright.
    button.getProperties().set (tovik::fontHeight, 11.0);
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, 20).getHeight(), 11.0f);
}

TEST (LookAndFeelFamily, RoundedButtonCornerRule)
{
    juce::TextButton button;
    button.setSize (100, 31);

    // A visible outline insets the body by half a pixel; a 31-pixel button becomes a pill of corner 15.
    const auto body = geometry::roundedButtonBounds (button.getLocalBounds().toFloat(),
                                                     geometry::roundedButtonLineWidth (juce::Colours::black));
    // With a visible outline the body is inset half a pixel on each side, so 100 × 31 becomes 99 ×
    // 30 starting at (0.5, 0.5).
    EXPECT_EQ (body, juce::Rectangle<float> (0.5f, 0.5f, 99.0f, 30.0f));
    // With no cornerRadius property the corner is half the body height: 30 / 2 = 15.
    EXPECT_FLOAT_EQ (geometry::roundedButtonCornerSize (tovik::readNumberProperty (button, tovik::cornerRadius),
                                                        body.getHeight()),
                     15.0f);

    // A transparent outline: the whole bounds, no inset.
    EXPECT_EQ (geometry::roundedButtonBounds (button.getLocalBounds().toFloat(),
                                              geometry::roundedButtonLineWidth (juce::Colours::transparentBlack)),
               button.getLocalBounds().toFloat());

    button.getProperties().set (tovik::cornerRadius, 4);
    // An explicit radius is used as given, whatever the height.
    EXPECT_FLOAT_EQ (geometry::roundedButtonCornerSize (tovik::readNumberProperty (button, tovik::cornerRadius), 30.0f), 4.0f);

    // A void value is present and reads as 0: square corners, not the half height.
    button.getProperties().set (tovik::cornerRadius, juce::var());
    EXPECT_FLOAT_EQ (geometry::roundedButtonCornerSize (tovik::readNumberProperty (button, tovik::cornerRadius), 30.0f), 0.0f);
}

/** Paints a button's background alone into an image. */
juce::Image paintButtonBackground (juce::LookAndFeel& lookAndFeel, juce::Button& button, juce::Colour fill,
                                   bool highlighted = false, bool down = false)
{
    // The image starts cleared, so any pixel the background does not paint reads alpha 0.
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    lookAndFeel.drawButtonBackground (g, button, fill, highlighted, down);
    return image;
}

TEST (LookAndFeelFamily, RoundedButtonCornersShowInThePicture)
{
    tovik::TovikLookAndFeelV1 lookAndFeel;
    juce::TextButton button;
    // Detached again at the end, so the button holds no pointer to this look and feel afterwards.
    button.setLookAndFeel (&lookAndFeel);
    button.setSize (100, 31);
    const auto fill = juce::Colour (0xff3060c0);

    auto pill = paintButtonBackground (lookAndFeel, button, fill);
    // (2, 2) lies outside the arc of a 15-pixel corner, so it stays unpainted.
    EXPECT_EQ (pill.getPixelAt (2, 2).getAlpha(), 0); // outside the rounded corner
    EXPECT_EQ (pill.getPixelAt (50, 15).getAlpha(), 255);

    button.getProperties().set (tovik::cornerRadius, 0);
    auto square = paintButtonBackground (lookAndFeel, button, fill);
    // A radius of 0 squares the corners, so the same pixel is now filled.
    EXPECT_EQ (square.getPixelAt (2, 2).getAlpha(), 255);
    button.setLookAndFeel (nullptr);
}

TEST (LookAndFeelFamily, ButtonColoursWhenDisabledHighlightedAndDown)
{
    const auto c = juce::Colour (0xff808080);

    // With the first flag off the alpha drops to 0.4. The last flag multiplies it by 1.5, giving
    // 0.6.
    EXPECT_NEAR (geometry::flatButtonFill (c, false, false, false).getFloatAlpha(), 0.4f, 0.005f);
    EXPECT_NEAR (geometry::flatButtonFill (c, false, false, true).getFloatAlpha(), 0.6f, 0.005f);
    // The 1.5 factor applied to full alpha cannot exceed 255.
    EXPECT_EQ (geometry::flatButtonFill (c, true, false, true).getAlpha(), 255); // 1.5 x full alpha stays full
    EXPECT_EQ (geometry::flatButtonFill (c, true, true, false), c.withMultipliedLightness (1.05f));

    EXPECT_NEAR (geometry::roundedButtonFill (c, false, false, false, false).getFloatAlpha(), 0.4f, 0.005f);
    // The two lighting changes differ: a saturation of 0.9 plus brighter (0.035) here, against a
    // saturation of 1.3 on the next line.
    EXPECT_EQ (geometry::roundedButtonFill (c, false, true, true, false), c.withMultipliedSaturation (0.9f).brighter (0.035f));
    EXPECT_EQ (geometry::roundedButtonFill (c, true, true, false, false), c.withMultipliedSaturation (1.3f));

    // The flat style's disabled outline is faded by the same factor.
    tovik::VerbLookAndFeel lookAndFeel;
    tovik::TextButton button;
    button.setLookAndFeel (&lookAndFeel);
    button.setSize (40, 20);
    button.setColour (tovik::TextButton::outlineColourId, juce::Colours::black);
    button.setEnabled (false);
    const auto image = paintButtonBackground (lookAndFeel, button, juce::Colours::transparentBlack);
    // (20, 1) lies on the top outline. A disabled black outline reads about 0.4 alpha, the same
    // factor as the disabled fill.
    EXPECT_NEAR (image.getPixelAt (20, 1).getFloatAlpha(), 0.4f, 0.05f);
    button.setLookAndFeel (nullptr);
}

TEST (LookAndFeelFamily, UnderlineButtonDrawsDotsAlongItsBottom)
{
    // A 10 × 20 button gets four dots, one pixel wide and 0.8 high, at x = 1, 3, 5, 7 on row 19,
    // the bottom row.
    const auto dots = geometry::underlineDots (10, 20);
    ASSERT_EQ (dots.getNumRectangles(), 4);

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (dots.getRectangle (i), juce::Rectangle<float> (static_cast<float> (1 + 2 * i), 19.0f, 1.0f, 0.8f));

    // A 2 × 2 button has no room for a dot.
    EXPECT_EQ (geometry::underlineDots (2, 2).getNumRectangles(), 0);

    tovik::VerbUnderlineButtonLookAndFeel lookAndFeel;
    juce::TextButton button;
    button.setLookAndFeel (&lookAndFeel);
    button.setSize (10, 20);
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    const auto image = paintButtonBackground (lookAndFeel, button, juce::Colours::red);
    // (1, 19) is the first dot; (2, 19) is the gap between dots.
    EXPECT_GT (image.getPixelAt (1, 19).getAlpha(), 150);
    EXPECT_EQ (image.getPixelAt (2, 19).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (5, 10).getAlpha(), 0); // nothing but the dots: the fill colour is not used
    button.setLookAndFeel (nullptr);

    const auto white = juce::Colours::white;
    // The underline takes the contrasted text colour. The second flag lightens it by 1.05 and the
    // first flag off fades it to 0.4 alpha, each before contrasting.
    EXPECT_EQ (geometry::underlineColour (white, true, false), white.contrasting (0.1f));
    EXPECT_EQ (geometry::underlineColour (white, true, true), white.withMultipliedLightness (1.05f).contrasting (0.1f));
    EXPECT_EQ (geometry::underlineColour (white, false, false), white.withAlpha (0.4f).contrasting (0.1f));
}

TEST (LookAndFeelFamily, MenuItemTextAreasAndSeparators)
{
    const juce::Rectangle<int> item (0, 30, 200, 26);
    // The margin is taken off both sides: 200 - 2 × 10 = 180.
    EXPECT_EQ (geometry::popupMenuTextArea (item, 10), juce::Rectangle<int> (10, 30, 180, 26));
    // A 6-pixel item with margin 5 collapses to width 0, not a negative width.
    EXPECT_EQ (geometry::popupMenuTextArea ({ 0, 0, 6, 20 }, 5).getWidth(), 0);
    // The highlight is inset 2 pixels horizontally only.
    EXPECT_EQ (geometry::popupMenuHighlight (item), juce::Rectangle<int> (2, 30, 196, 26));
    // The separator is one pixel high, inset 5 on each side, at half the row height (11 / 2 = 5).
    // A 1-pixel row puts it at 0, and a 0-pixel row gives nothing.
    EXPECT_EQ (geometry::popupMenuSeparatorRow ({ 0, 0, 100, 11 }), juce::Rectangle<int> (5, 5, 90, 1));
    EXPECT_EQ (geometry::popupMenuSeparatorRow ({ 0, 0, 100, 1 }), juce::Rectangle<int> (5, 0, 90, 1));
    EXPECT_TRUE (geometry::popupMenuSeparatorRow ({ 0, 0, 100, 0 }).isEmpty());

    // The kit style's font shrinks to what an item holds; the product style's does not.
    EXPECT_FLOAT_EQ (geometry::limitedPopupMenuFontHeight (15.0f, 13), 10.0f);
    EXPECT_FLOAT_EQ (geometry::limitedPopupMenuFontHeight (15.0f, 26), 15.0f);
}

TEST (LookAndFeelFamily, IdealMenuItemSizesOfBothMenuStyles)
{
    tovik::TovikLookAndFeelV1 kit;
    tovik::VerbLookAndFeel product;
    const juce::String text ("Animated Atmosphere");
    // Used only to check that the sample text is wide enough for the width comparisons to mean
    // something.
    const auto textWidth = static_cast<int> (std::ceil (kit.getPopupMenuFont().getStringWidthFloat (text)));

    struct Case
    {
        int standardHeight, expectedHeight, v1Extra;
    };

    // A standard height of 0 yields a 20-pixel item. v1Extra is a fifth of the item height,
    // truncated: 20 / 5 = 4, 26 / 5 = 5.2 gives 5, and 13 / 5 = 2.6 gives 2.
    for (const auto& c : { Case { 0, 20, 4 }, Case { 26, 26, 5 }, Case { 13, 13, 2 } })
    {
        SCOPED_TRACE (c.standardHeight);
        auto font = kit.getPopupMenuFont();
        // The expected width is measured with the limited font, so the 13-pixel case measures the
        // text at height 10.
        font.setHeight (geometry::limitedPopupMenuFontHeight (font.getHeight(), c.standardHeight));
        const auto width = static_cast<int> (std::ceil (font.getStringWidthFloat (text)));

        int w = 0, h = 0;
        kit.getIdealPopupMenuItemSize (text, false, c.standardHeight, w, h);
        EXPECT_EQ (h, c.expectedHeight);
        EXPECT_EQ (w, width + c.v1Extra); // a fifth of the item height wider than the text

        product.getIdealPopupMenuItemSize (text, false, c.standardHeight, w, h);
        EXPECT_EQ (h, c.expectedHeight);
        EXPECT_EQ (w, width - 4); // 4 pixels narrower than the text
    }

    EXPECT_GT (textWidth, 40);

    // Separators keep JUCE's size.
    int w = 0, h = 0;
    // Separator items ignore both the text and the standard height.
    kit.getIdealPopupMenuItemSize ({}, true, 26, w, h);
    EXPECT_EQ (w, 50);
    EXPECT_EQ (h, 2);
}

TEST (LookAndFeelFamily, ComboBoxDrawingNumbers)
{
    // A 100 × 20 box gets 2-pixel dots at x = 94 and x = 4, both at y = 9.
    const auto [right, left] = geometry::comboBoxDots (100, 20);
    EXPECT_FLOAT_EQ (right.getX(), 94.0f);
    EXPECT_FLOAT_EQ (left.getX(), 4.0f);
    EXPECT_FLOAT_EQ (right.getY(), 9.0f);
    EXPECT_FLOAT_EQ (right.getWidth(), 2.0f);

    // The chevron of a 100 × 25 box starts at (84, 10).
    EXPECT_EQ (geometry::comboBoxChevronStart (100, 25), juce::Point<float> (84.0f, 10.0f));

    tovik::VerbLookAndFeel product;
    juce::ComboBox box;
    box.setSize (120, 22);
    EXPECT_FLOAT_EQ (product.getComboBoxFont (box).getHeight(), 15.0f);
    box.setSize (120, 10);
    // 8.5 is 0.85 of the 10-pixel height; at 22 pixels the height stops at 15.
    EXPECT_FLOAT_EQ (product.getComboBoxFont (box).getHeight(), 8.5f);

    juce::Label label;
    product.positionComboBoxText (box, label);
    // The text label fills the whole box and is left-justified.
    EXPECT_EQ (label.getBounds(), box.getLocalBounds());
    EXPECT_EQ (label.getJustificationType(), juce::Justification::left);

    const auto options = product.getOptionsForComboBoxPopupMenu (box, label);
    // The popup uses 26-pixel items, is at least as wide as the 120-pixel box, uses one column and
    // has a border of 2.
    EXPECT_EQ (options.getStandardItemHeight(), 26);
    EXPECT_EQ (options.getMinimumWidth(), 120);
    EXPECT_EQ (options.getMaximumNumColumns(), 1);
    EXPECT_EQ (product.getPopupMenuBorderSizeWithOptions (options), 2);
}

TEST (LookAndFeelFamily, ScrollbarThumbAndDrawableButtonText)
{
    // The thumb is inset 1 pixel on every side. Thickness 10 gives 8 at offset 1, and the span 40
    // to 100 becomes 41 with length 58. The horizontal case is the same with the axes swapped.
    EXPECT_EQ (geometry::scrollbarThumb (0, 0, 10, 200, true, 40, 60), juce::Rectangle<float> (1.0f, 41.0f, 8.0f, 58.0f));
    EXPECT_EQ (geometry::scrollbarThumb (0, 0, 200, 10, false, 40, 60), juce::Rectangle<float> (41.0f, 1.0f, 58.0f, 8.0f));
    // 40 gives 10 and 100 gives 15, which stops at 15; a 1-pixel button gives 0.
    EXPECT_EQ (geometry::drawableButtonTextHeight (40), 10);
    EXPECT_EQ (geometry::drawableButtonTextHeight (100), 15);
    EXPECT_EQ (geometry::drawableButtonTextHeight (1), 0);
}
} // namespace

/*
 * Tests the kit widgets that sit under the editor: the fine velocity drag of the knob, labels and
 * labelled knobs following their look-and-feel, the hover flag, how component properties are read,
 * background painting, the fallback look-and-feel, and the caption underline and top bar drawing
 * of both panel styles. Sliders are driven by synthetic events from mouseEvent, through drag,
 * which presses, moves in steps and releases. Painting tests render a component into a transparent
 * image with paintEntirely and compare single pixels. Every test that attaches a look-and-feel
 * detaches it again before the look-and-feel object is destroyed.
 */
#include "framework/ui/BackgroundComponent.h"
#include "framework/ui/ComponentProperties.h"
#include "framework/ui/KitGeometry.h"
#include "framework/ui/Labeled.h"
#include "framework/ui/VerbLookAndFeel.h"
#include "processor/VerbAudioProcessor.h"
#include "resources/ProductConstants.h"
#include "support/MouseEvents.h"

#include <gtest/gtest.h>

namespace
{
using sylvane::test::mouseEvent;

// Returns count copies of one step, so a long drag reads as one call; a count of 0 gives an empty
// list, and drag then only presses and releases.
std::vector<juce::Point<float>> repeated (juce::Point<float> step, int count)
{
    return std::vector<juce::Point<float>> (static_cast<size_t> (count), step);
}

/** Drags a slider from a start point by the given steps, with the given modifiers, and lets go. */
void drag (tovik::Slider& slider, juce::ModifierKeys mods, const std::vector<juce::Point<float>>& steps)
{
    // Press and move events carry the left-button flag, but the release at the end uses the bare
    // modifiers, as a mouse-up reports no button held.
    const auto buttonMods = mods.withFlags (juce::ModifierKeys::leftButtonModifier);
    // Every event is given this start as its mouse-down position, so positions are measured
    // against the same press point throughout the drag.
    const juce::Point<float> start (40.0f, 40.0f);
    auto position = start;

    slider.mouseDown (mouseEvent (slider, position, buttonMods, start));

    // Steps accumulate: 25 steps of (0, -10) end the drag at (40, -210), 250 pixels above the
    // press.
    for (const auto step : steps)
    {
        position += step;
        slider.mouseDrag (mouseEvent (slider, position, buttonMods, start));
    }

    slider.mouseUp (mouseEvent (slider, position, mods, start));
}

// Gives each test a 0 to 1 knob at 0.5 with the kit look-and-feel, and counts drag starts and ends
// as host gesture begins and ends.
struct KnobFixture : ::testing::Test
{
    KnobFixture()
    {
        slider.setLookAndFeel (&lookAndFeel);
        slider.setRange (0.0, 1.0);
        slider.setValue (0.5, juce::dontSendNotification);
        slider.setSize (80, 80);
        // The counters let tests check that every drag, fine or not, opens and closes exactly one
        // gesture.
        slider.onDragStart = [this] { ++gesturesBegun; };
        slider.onDragEnd = [this] { ++gesturesEnded; };
    }

    ~KnobFixture() override { slider.setLookAndFeel (nullptr); }

    tovik::VerbLookAndFeel lookAndFeel;
    tovik::Slider slider;
    int gesturesBegun = 0, gesturesEnded = 0;
    // Ctrl is the modifier that switches the knob to the fine drag.
    const juce::ModifierKeys fine { juce::ModifierKeys::ctrlModifier };
};

TEST (VelocityDrag, SpeedIsATenthOverTheSensitivityWithoutAcceleration)
{
    // Speed is the movement, limited to 200 pixels or the drag region if larger, over the
    // sensitivity and then a tenth: 10 / 250 / 10 = 0.004, and 400 held at 300 gives 300 / 250 /
    // 10 = 0.12.
    EXPECT_DOUBLE_EQ (tovik::kitGeometry::velocityDragSpeed (10.0, 1, 250), 0.004);
    EXPECT_DOUBLE_EQ (tovik::kitGeometry::velocityDragSpeed (-10.0, 1, 250), -0.004);
    EXPECT_DOUBLE_EQ (tovik::kitGeometry::velocityDragSpeed (400.0, 1, 250), 0.08);    // limited to 200 pixels
    EXPECT_DOUBLE_EQ (tovik::kitGeometry::velocityDragSpeed (400.0, 300, 250), 0.12);  // or the drag region
    EXPECT_DOUBLE_EQ (tovik::kitGeometry::velocityDragSpeed (50.0, 1, 100), 0.05);

    // The first flag gives the bounds' width, the second its height; with neither, the region is
    // 1, so only the 200-pixel limit applies.
    EXPECT_EQ (tovik::Slider::dragRegionSize (false, false, { 0, 0, 80, 60 }), 1); // rotary drags
    EXPECT_EQ (tovik::Slider::dragRegionSize (true, false, { 0, 0, 80, 60 }), 80);
    EXPECT_EQ (tovik::Slider::dragRegionSize (false, true, { 0, 0, 80, 60 }), 60);

    // The movement is taken as given, so a negative value here means upwards; the
    // horizontal-vertical style adds dx minus dy: 3 - (-7) = 10.
    EXPECT_DOUBLE_EQ (tovik::Slider::dragMovement (juce::Slider::RotaryVerticalDrag, false, { 3.0f, -7.0f }), -7.0);
    EXPECT_DOUBLE_EQ (tovik::Slider::dragMovement (juce::Slider::RotaryHorizontalDrag, false, { 3.0f, -7.0f }), 3.0);
    EXPECT_DOUBLE_EQ (tovik::Slider::dragMovement (juce::Slider::RotaryHorizontalVerticalDrag, false, { 3.0f, -7.0f }), 10.0);
}

TEST_F (KnobFixture, AFineDragOf250PixelsMovesATenthOfTheRange)
{
    ASSERT_EQ (slider.getMouseDragSensitivity(), 250);
    // 250 pixels at 0.004 per 10 pixels is 0.1 of the range, so 0.5 becomes 0.6.
    drag (slider, fine, repeated ({ 0.0f, -10.0f }, 25)); // upwards raises a vertical-drag knob
    EXPECT_NEAR (slider.getValue(), 0.6, 1e-9);

    // 100 pixels down is 0.04 of the range: 0.6 becomes 0.56.
    drag (slider, fine, repeated ({ 0.0f, 5.0f }, 20)); // 100 pixels down
    EXPECT_NEAR (slider.getValue(), 0.56, 1e-9);

    // One jump is limited to 200 pixels.
    drag (slider, fine, { { 0.0f, -400.0f } });
    // The 400-pixel jump counts as 200 pixels, 0.08 of the range: 0.56 becomes 0.64.
    EXPECT_NEAR (slider.getValue(), 0.64, 1e-9);

    // The whole fine drag is one host gesture each time.
    EXPECT_EQ (gesturesBegun, 3);
    EXPECT_EQ (gesturesEnded, 3);
}

TEST_F (KnobFixture, TheSpeedFollowsTheSensitivityAndTheRangeEnds)
{
    // With a sensitivity of 100, 50 pixels give 50 / 100 / 10 = 0.05 of the range.
    slider.setMouseDragSensitivity (100);
    drag (slider, fine, repeated ({ 0.0f, -5.0f }, 10));
    EXPECT_NEAR (slider.getValue(), 0.55, 1e-9);

    // Each 200-pixel step is 0.2, so the knob reaches 1.0 after three steps and the range end
    // holds it there.
    drag (slider, fine, repeated ({ 0.0f, -200.0f }, 10)); // 10 x 0.2 would pass the end
    EXPECT_DOUBLE_EQ (slider.getValue(), 1.0);
}

TEST_F (KnobFixture, WithoutTheModifierJuceDragsAtFullSpeed)
{
    // The default sensitivity of 250 pixels also sets JUCE's own drag.
    drag (slider, {}, repeated ({ 0.0f, -10.0f }, 5));
    EXPECT_NEAR (slider.getValue(), 0.7, 1e-9); // 50 of 250 pixels: a fifth of the range
    EXPECT_EQ (gesturesBegun, 1);
    EXPECT_EQ (gesturesEnded, 1);
}

TEST_F (KnobFixture, ReleasingTheModifierMidDragContinuesFromTheFineValue)
{
    const auto buttonFine = fine.withFlags (juce::ModifierKeys::leftButtonModifier);
    const auto button = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const juce::Point<float> start (40.0f, 40.0f);

    slider.mouseDown (mouseEvent (slider, start, buttonFine, start));
    slider.mouseDrag (mouseEvent (slider, start + juce::Point<float> (0.0f, -125.0f), buttonFine, start));
    EXPECT_NEAR (slider.getValue(), 0.55, 1e-9);

    // This event at the same point only drops the modifier; the full-speed drag must go on from
    // 0.55 rather than from the press, where 150 pixels would give 0.5 + 0.6 and hit the range
    // end.
    slider.mouseDrag (mouseEvent (slider, start + juce::Point<float> (0.0f, -125.0f), button, start));
    slider.mouseDrag (mouseEvent (slider, start + juce::Point<float> (0.0f, -150.0f), button, start));
    EXPECT_NEAR (slider.getValue(), 0.65, 1e-9); // 25 more pixels at full speed from 0.55, no jump
    // Released with no modifiers; the gesture counters must still balance and the button must read
    // as up.
    slider.mouseUp (mouseEvent (slider, start, {}, start));

    EXPECT_EQ (gesturesBegun, gesturesEnded);
    EXPECT_FALSE (slider.isMouseButtonDown());
}

//==============================================================================
/** A look-and-feel of the family whose label font is different, to see the label follow. */
struct LargeLabelLookAndFeel : tovik::VerbLookAndFeel
{
    // A 22-point face differs from the kit's 15-point label font, so a height change shows the
    // label followed the look-and-feel.
    juce::Font getDefaultLabelFont() override { return juce::Font (juce::Font::getDefaultMonospacedFontName(), 22.0f, 0); }
};

TEST (KitLabel, TheFontFollowsTheLookAndFeel)
{
    tovik::VerbLookAndFeel verb;
    LargeLabelLookAndFeel large;

    // Built with true, the label takes its font from its look-and-feel; the one built with false
    // keeps its own.
    tovik::Label label ({}, "Mix", true);
    label.setLookAndFeel (&verb);
    // The typeface is compared by pointer: the label must use the kit's shared regular face, not a
    // copy of it.
    EXPECT_EQ (label.getFont().getTypefacePtr().get(), tovik::regularTypeface.get().get());
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 15.0f);

    label.setLookAndFeel (&large);
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 22.0f);

    // A label that keeps its own font ignores the look-and-feel.
    tovik::Label own ({}, "Title", false);
    own.setFont (juce::Font (9.0f));
    own.setLookAndFeel (&verb);
    EXPECT_FLOAT_EQ (own.getFont().getHeight(), 9.0f);

    own.setLookAndFeel (nullptr);
    label.setLookAndFeel (nullptr);
}

TEST (KitLabel, ALabelledKnobTakesItsLabelColourFromTheLookAndFeelAndKeepsIt)
{
    tovik::VerbLookAndFeel verb;
    // Assigning the scheme alone writes no colours; applyColourScheme puts them into the
    // look-and-feel where findColour reads them.
    verb.colourScheme = tovik::ColourScheme::light();
    verb.applyColourScheme();
    juce::LookAndFeel_V4 plain;

    tovik::Labeled<tovik::Slider> knob;
    knob.setLookAndFeel (&verb);
    EXPECT_EQ (knob.label.findColour (juce::Label::textColourId), juce::Colour (0xff596164));

    knob.setLookAndFeel (&plain); // sets no colour 0x700: the label keeps its colour
    EXPECT_EQ (knob.label.findColour (juce::Label::textColourId), juce::Colour (0xff596164));

    knob.setLookAndFeel (nullptr);
}

TEST (KitLabel, ALabelledKnobPlacesItsLabelAboveItsValueBox)
{
    tovik::VerbLookAndFeel verb;
    tovik::Labeled<tovik::Slider> knob;
    knob.setLookAndFeel (&verb);
    knob.label.setSize (10, 15);
    // The label is set to 15 pixels high first, as the text box takes its height from the label.
    knob.setSize (60, 80);

    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_EQ (knob.getTextBoxWidth(), 60);
    EXPECT_EQ (knob.getTextBoxHeight(), 15);
    EXPECT_TRUE (knob.isTextBoxEditable() == false);
    // The label sits above the text box: 80 - 15 for the box - 15 for the label puts it at y 50.
    EXPECT_EQ (knob.label.getBounds(), juce::Rectangle<int> (0, 50, 60, 15));
    bool clicks = true, childClicks = true;
    // The label takes no clicks, so presses on it reach the knob.
    knob.label.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_FALSE (childClicks);
    knob.setLookAndFeel (nullptr);
}

//==============================================================================
TEST (KitBase, HoverFlagFollowsTheMouseAfterTheBaseCall)
{
    tovik::Slider slider;
    slider.setSize (50, 50);
    const juce::Point<float> p (10.0f, 10.0f);
    EXPECT_FALSE (slider.hovered);
    slider.mouseEnter (mouseEvent (slider, p, {}, p));
    EXPECT_TRUE (slider.hovered);
    slider.mouseExit (mouseEvent (slider, p, {}, p));
    EXPECT_FALSE (slider.hovered);
    // A fresh knob drags vertically and shows no corner brackets.
    EXPECT_EQ (slider.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_FALSE (slider.showCornerBrackets);
}

TEST (KitBase, PropertiesAreReadByTheirRules)
{
    juce::Component component;
    auto& properties = component.getProperties();

    // An absent property reads as no value, while a present void one reads as 0.
    EXPECT_FALSE (tovik::readNumberProperty (component, tovik::neutral).has_value());
    properties.set (tovik::neutral, juce::var());
    EXPECT_EQ (tovik::readNumberProperty (component, tovik::neutral), 0.0); // present but void reads as 0
    properties.set (tovik::neutral, 1.0);
    EXPECT_EQ (tovik::readNumberProperty (component, tovik::neutral), 1.0);

    properties.set (tovik::fontHeight, juce::var());
    // This reader treats a void value as absent, and reads an integer 12 as 12.0.
    EXPECT_FALSE (tovik::readNumberPropertyVoidAbsent (component, tovik::fontHeight).has_value());
    properties.set (tovik::fontHeight, 12);
    EXPECT_EQ (tovik::readNumberPropertyVoidAbsent (component, tovik::fontHeight), 12.0);

    // An absent flag reads as false.
    EXPECT_FALSE (tovik::readBoolProperty (component, tovik::noCaptionUnderline));
    properties.set (tovik::noCaptionUnderline, true);
    EXPECT_TRUE (tovik::readBoolProperty (component, tovik::noCaptionUnderline));
    EXPECT_FALSE (tovik::readBoolProperty (component, tovik::forceUnipolar));
}

// Paints the component and its children into an image cleared to transparent, with the component's
// own alpha ignored, so pixels show only what it draws.
juce::Image paintEntirely (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}

TEST (KitBase, BackgroundComponentFillOutlineAndOpacity)
{
    tovik::BackgroundComponent background;
    background.setSize (20, 10);

    // As the editor creates it: both colours transparent, nothing drawn, not opaque.
    EXPECT_FALSE (background.isOpaque());
    EXPECT_EQ (paintEntirely (background).getPixelAt (10, 5).getAlpha(), 0);

    // An alpha of 0xfe is not enough: only a fully opaque fill makes the component opaque.
    background.setColour (tovik::BackgroundComponent::backgroundColourId, juce::Colour (0xfe102030));
    EXPECT_FALSE (background.isOpaque());
    background.setColour (tovik::BackgroundComponent::backgroundColourId, juce::Colour (0xff102030));
    EXPECT_TRUE (background.isOpaque());

    auto plain = paintEntirely (background);
    EXPECT_EQ (plain.getPixelAt (0, 0), juce::Colour (0xff102030));

    background.setColour (tovik::BackgroundComponent::outlineColourId, juce::Colour (0xffffffff));
    auto outlined = paintEntirely (background);
    // The outline runs along the half-pixel inset edge, so it covers the edge pixels partly.
    EXPECT_GT (outlined.getPixelAt (0, 5).getBrightness(), plain.getPixelAt (0, 5).getBrightness() + 0.2f);
    // The outline leaves the middle untouched.
    EXPECT_EQ (outlined.getPixelAt (10, 5), juce::Colour (0xff102030));

    background.cornerRadius = 1;
    EXPECT_LT (paintEntirely (background).getPixelAt (0, 0).getAlpha(), 255); // 1 already rounds the corner

    // The outline rectangle is the bounds inset by half a pixel: 20 x 10 gives 19 x 9 from (0.5,
    // 0.5), and 1 x 1 gives an empty one rather than a negative size.
    EXPECT_EQ (tovik::BackgroundComponent::outlineBounds (1, 1), juce::Rectangle<float> (0.5f, 0.5f, 0.0f, 0.0f));
    EXPECT_EQ (tovik::BackgroundComponent::outlineBounds (20, 10), juce::Rectangle<float> (0.5f, 0.5f, 19.0f, 9.0f));
}

//==============================================================================
TEST (KitFallback, KitCodeUnderAForeignLookAndFeelUsesTheKitFallback)
{
    juce::LookAndFeel_V4 foreign;
    juce::Component parent;
    parent.setLookAndFeel (&foreign);

    tovik::Label label ({}, "Mix", true);
    parent.addChildComponent (label);
    // The label inherits the plain V4 look from its parent, which is not of the kit family, so kit
    // code falls back to the shared fallback look-and-feel.
    EXPECT_EQ (&tovik::getTovikLookAndFeel (label), &tovik::getFallbackLookAndFeel());
    EXPECT_EQ (dynamic_cast<tovik::VerbLookAndFeel*> (&tovik::getFallbackLookAndFeel()) != nullptr, true);

    // The label's font comes from the fallback: the kit's own face, not the foreign look's.
    label.sendLookAndFeelChange();
    // sendLookAndFeelChange above makes the label read its font again through the fallback.
    EXPECT_EQ (label.getFont().getTypefacePtr().get(), tovik::regularTypeface.get().get());

    // Kit colours the foreign look-and-feel does not hold come from the fallback instead of black.
    EXPECT_EQ (tovik::findKitColour (label, tovik::TopBar::backgroundColourId),
               tovik::getFallbackLookAndFeel().findColour (tovik::TopBar::backgroundColourId));

    // Under a look-and-feel of the family, that one is used.
    tovik::VerbBoxSliderLookAndFeel box;
    label.setLookAndFeel (&box);
    EXPECT_EQ (&tovik::getTovikLookAndFeel (label), &box);
    label.setLookAndFeel (nullptr);
    // The label is removed and both look-and-feels are detached before the locals are destroyed.
    parent.removeChildComponent (&label);
    parent.setLookAndFeel (nullptr);
}
} // namespace

namespace
{
//==============================================================================
/** A titled row panel that asks for its caption underline, as the editor's sections do. */
std::unique_ptr<tovik::FlexPanel> captionedPanel (juce::LookAndFeel& lookAndFeel)
{
    // Asks for both a caption underline and a header background, as the editor's sections do, with
    // no items, so only the title and its drawing show.
    tovik::FlexPanel::Options options;
    options.captionUnderline = true;
    options.headerBackground = true;
    auto panel = std::make_unique<tovik::FlexPanel> (std::vector<tovik::FlexPanel::Item> {}, "Input", nullptr, options);
    panel->setLookAndFeel (&lookAndFeel);
    panel->setSize (200, 60);
    return panel;
}

TEST (KitDrawing, CaptionUnderlinesOfBothPanelStyles)
{
    tovik::VerbLookAndFeel product;
    tovik::TovikLookAndFeelV1 kit;

    // The product style underlines the caption, inset by the title's left border at both ends.
    auto panel = captionedPanel (product);
    const auto& title = panel->getTitleLabel();
    // The title is 25 pixels high, so the underline at y 23 lies inside it.
    ASSERT_EQ (title.getBounds(), juce::Rectangle<int> (0, 0, title.getWidth(), 25)); // 15-pixel font + 10
    const auto underline = title.findColour (juce::Label::textColourId).contrasting (0.1f);
    auto image = paintEntirely (*panel);
    EXPECT_EQ (image.getPixelAt (100, 23), underline);
    EXPECT_EQ (image.getPixelAt (195, 23), underline);
    // The underline runs from 3.5 to 196.5, so pixel 196 is half covered and pixel 197 not at all.
    EXPECT_NEAR (image.getPixelAt (196, 23).getAlpha(), 128, 2); // ends at 196.5, as it starts at 3.5
    EXPECT_EQ (image.getPixelAt (197, 23).getAlpha(), 0);
    // The product style leaves the panel's bottom row empty.
    EXPECT_EQ (image.getPixelAt (100, 59).getAlpha(), 0);

    panel->getProperties().set (tovik::noCaptionUnderline, true);
    image = paintEntirely (*panel);
    EXPECT_EQ (image.getPixelAt (100, 23).getAlpha(), 0);
    panel->setLookAndFeel (nullptr);

    // The kit style draws a row panel's underline along its bottom edge and ignores the property.
    panel = captionedPanel (kit);
    panel->getProperties().set (tovik::noCaptionUnderline, true);
    image = paintEntirely (*panel);
    // The kit style's line takes the separator colour, not the title's contrasting one.
    EXPECT_EQ (image.getPixelAt (100, 59), kit.findColour (tovik::FlexPanel::separatorColourId));
    EXPECT_EQ (image.getPixelAt (100, 23).getAlpha(), 0);
    panel->setLookAndFeel (nullptr);
}

TEST (KitDrawing, TopBarFillAndBottomLine)
{
    // Both styles run the same checks under the dark scheme.
    for (const auto product : { false, true })
    {
        SCOPED_TRACE (product ? "Verb" : "V1");
        std::unique_ptr<tovik::TovikLookAndFeel> lookAndFeel;

        if (product)
            lookAndFeel = std::make_unique<tovik::VerbLookAndFeel>();
        else
            lookAndFeel = std::make_unique<tovik::TovikLookAndFeelV1>();

        lookAndFeel->colourScheme = tovik::ColourScheme::dark();
        lookAndFeel->applyColourScheme();
        const auto fill = lookAndFeel->findColour (tovik::TopBar::backgroundColourId);
        const auto line = lookAndFeel->findColour (tovik::TopBar::bottomLineColourId);

        // The fill shows in the top margin, above the preset name button.
        VerbAudioProcessor processor;
        tovik::TopBar bar (processor.presetManager);
        bar.setLookAndFeel (lookAndFeel.get());
        bar.setSize (100, 40);
        const auto image = paintEntirely (bar);
        EXPECT_EQ (image.getPixelAt (50, 3), fill);

        // A full pixel row in the kit style; 0.6 of one, over the fill, in the product style.
        const auto expected = product ? fill.overlaidWith (line.withAlpha (0.6f)) : line;
        const auto bottom = image.getPixelAt (50, 39);
        EXPECT_NEAR (bottom.getRed(), expected.getRed(), 2);
        EXPECT_NEAR (bottom.getGreen(), expected.getGreen(), 2);
        EXPECT_NEAR (bottom.getBlue(), expected.getBlue(), 2);
        EXPECT_EQ (image.getPixelAt (50, 38), fill);
        bar.setLookAndFeel (nullptr);
    }
}
} // namespace

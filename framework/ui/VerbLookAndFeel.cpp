/*
 * Defines three Verb looks whose base calls go to TovikLookAndFeelV1: the main one with flat
 * buttons, square combo boxes and menus, round knobs and panel title underlines; a box slider that
 * shows its value as a filled band inside a rectangle; and a button drawn as a dotted underline.
 * Sizes and shapes come from kitGeometry and sliderGeometry functions, and colours from each
 * component through findKitColour, so the code here mostly orders fills and strokes. Each
 * applyColourScheme override calls the base first and then sets only the colours that differ.
 */
#include "framework/ui/VerbLookAndFeel.h"

#include "framework/ui/ComponentProperties.h"
#include "framework/ui/KitGeometry.h"
#include "framework/ui/SliderGeometry.h"
#include "framework/ui/TextButton.h"
#include "resources/SharedConstants.h"

namespace tovik
{

namespace
{
// The half-pixel inset puts a 1-pixel stroke on pixel centres inside the bounds: 100 x 20 gives
// (0.5, 0.5, 99, 19), and a zero size clamps to an empty rectangle instead of a negative one.
juce::Rectangle<float> insetOutline (int width, int height) noexcept
{
    return { 0.5f, 0.5f, static_cast<float> (juce::jmax (0, width - 1)), static_cast<float> (juce::jmax (0, height - 1)) };
}

/** The rotary colours as the slider finds them. */
sliderGeometry::SliderColours foundSliderColours (const juce::Slider& slider)
{
    // Brace initialisation fills SliderColours' members in declaration order, so this order
    // (background, outline, track, fill, thumb) must match it.
    return { findKitColour (slider, juce::Slider::backgroundColourId),
             findKitColour (slider, juce::Slider::rotarySliderOutlineColourId),
             findKitColour (slider, juce::Slider::trackColourId),
             findKitColour (slider, juce::Slider::rotarySliderFillColourId),
             findKitColour (slider, juce::Slider::thumbColourId) };
}
} // namespace

//==============================================================================
void VerbLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                            const juce::Colour& backgroundColour, bool highlighted, bool down)
{
    const auto bounds = kitGeometry::flatButtonBounds (button.getWidth(), button.getHeight());
    auto outline = findKitColour (button, TextButton::outlineColourId);

    if (! button.isEnabled())
        outline = outline.withMultipliedAlpha (kitGeometry::disabledButtonAlpha);

    g.setColour (kitGeometry::flatButtonFill (backgroundColour, button.isEnabled(), highlighted, down));
    g.fillRect (bounds);

    g.setColour (outline);

    if (button.isConnectedOnRight())
        g.drawRect (bounds.withWidth (bounds.getWidth() + 5.0f), 1.0f); // its right side falls outside the button
    else
        g.drawRect (bounds, 1.1f);
}

void VerbLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // No component is passed here, so the colours come from the look-and-feel's own ComboBox
    // colours, not through findKitColour.
    g.setColour (findColour (juce::ComboBox::backgroundColourId));
    g.fillRect (0, 0, width, height);
    g.setColour (findColour (juce::ComboBox::outlineColourId));
    g.drawRect (insetOutline (width, height), 1.0f);
}

void VerbLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                         bool isActive, bool isHighlighted, bool isTicked, bool,
                                         const juce::String& text, const juce::String&, const juce::Drawable* icon,
                                         const juce::Colour* textColour)
{
    // This style has no rounded highlight and no font limit, and ticked items use the scheme's
    // accent; the submenu flag and shortcut text are dropped before forwarding.
    drawStyledPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, text, icon, textColour,
                             { false, false, colourScheme.accent });
}

void VerbLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                 int& idealWidth, int& idealHeight)
{
    // This style's width leaves out the item's height.
    const auto itemWidth = [] (float textWidth, int) { return kitGeometry::idealPopupMenuItemWidthVerb (textWidth); };
    getStyledIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight, itemWidth);
}

juce::Font VerbLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // Font height is 85% of the box, capped at 15: a 20-pixel box gives 17, capped to 15; a
    // 14-pixel box gives 11.9.
    return juce::Font (juce::jmin (15.0f, 0.85f * static_cast<float> (box.getHeight())));
}

void VerbLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    TovikLookAndFeelV1::positionComboBoxText (box, label);
    label.setJustificationType (juce::Justification::left);
}

juce::PopupMenu::Options VerbLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label&)
{
    // The menu opens on the box with the selected item visible and pre-selected, at least
    // box-wide, in one column, with items at least 26 pixels tall: a 20-pixel box gets 26, a
    // 30-pixel box 30.
    return juce::PopupMenu::Options()
        .withTargetComponent (&box)
        .withItemThatMustBeVisible (box.getSelectedId())
        .withInitiallySelectedItem (box.getSelectedId())
        .withMinimumWidth (box.getWidth())
        .withMaximumNumColumns (1)
        .withStandardItemHeight (juce::jmax (26, box.getHeight()));
}

// The down flag and button rectangle are ignored; the chevron's place comes from
// comboBoxChevronStart over the whole box.
void VerbLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                    juce::ComboBox& box)
{
    auto arrow = findKitColour (box, juce::ComboBox::arrowColourId);

    if (! box.isEnabled())
        arrow = arrow.withAlpha (static_cast<juce::uint8> (0x33));

    g.setColour (findKitColour (box, juce::ComboBox::backgroundColourId));
    g.fillRect (0, 0, width, height);
    g.setColour (findKitColour (box, juce::ComboBox::outlineColourId));
    g.drawRect (insetOutline (width, height), 1.0f);

    const auto start = kitGeometry::comboBoxChevronStart (width, height);
    juce::Path chevron;
    // A V 10 pixels wide and 5 deep from start; with y growing downward it points down.
    chevron.startNewSubPath (start);
    chevron.lineTo (start + juce::Point<float> (5.0f, 5.0f));
    chevron.lineTo (start + juce::Point<float> (10.0f, 0.0f));

    g.setColour (arrow);
    g.strokePath (chevron, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void VerbLookAndFeel::applyColourScheme()
{
    TovikLookAndFeelV1::applyColourScheme();
    // Set after the base scheme so it wins: tooltip text sits halfway between the primary and
    // secondary text colours.
    setColour (juce::TooltipWindow::textColourId, colourScheme.text.interpolatedWith (colourScheme.secondaryText, 0.5f));
}

void VerbLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                        float startAngle, float endAngle, juce::Slider& slider)
{
    namespace geometry = sliderGeometry;

    // Paint order: disc fill, indicator, outline ring over the indicator, value arc only when
    // enabled, then end marks on top.
    const auto palette = geometry::productKnobColours (foundSliderColours (slider), geometry::isHovered (slider),
                                                       geometry::ownTint (slider));
    const auto frame = geometry::knobFrame (x, y, width, height);
    const auto radius = geometry::productKnobRadius (frame.radius);
    // The indicator is given value.end as its angle, so it points at the arc's end rather than its
    // start.
    const auto value = geometry::valueArc (startAngle, endAngle, position, geometry::isBipolar (slider));
    const auto disc = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (frame.centre);

    g.setColour (palette.background);
    g.fillEllipse (disc);

    drawRotaryIndicator (g, slider, palette.thumb, frame.centre, radius, value.start, value.end, 1.1f);

    g.setColour (palette.outline);
    g.drawEllipse (disc, 1.1f);

    if (slider.isEnabled())
    {
        g.setColour (palette.fill);
        g.strokePath (geometry::arcPath (frame.centre, geometry::productValueArcRadius (frame.radius), value),
                      juce::PathStrokeType (3.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    g.setColour (palette.outline);

    for (const auto& mark : geometry::productKnobEndMarks (frame.centre, radius))
        g.drawLine (mark, 1.1f);
}

void VerbLookAndFeel::drawRotaryIndicator (juce::Graphics& g, juce::Slider&, juce::Colour colour,
                                           juce::Point<float> centre, float radius, float, float angle, float thickness)
{
    juce::Path pointer;
    pointer.addRectangle (sliderGeometry::productKnobIndicator (radius, thickness));
    // Rotation turns about the origin before translation, so the indicator rectangle is built
    // around (0, 0) and then lands at the knob centre.
    pointer.applyTransform (juce::AffineTransform::rotation (angle).translated (centre));
    g.setColour (colour);
    g.fillPath (pointer);
}

void VerbLookAndFeel::drawFlexPanelBackground (juce::Graphics& g, FlexPanel& panel)
{
    if (! panel.hasHeader() || readBoolProperty (panel, noCaptionUnderline))
        return;

    auto& label = panel.getTitleLabel();
    const auto bounds = label.getBounds();
    const auto border = label.getBorderSize();
    const auto w = static_cast<float> (panel.getWidth());
    // x0 is the title text's left edge plus half a pixel; the line runs from x0 to w - x0, leaving
    // equal margins on both sides.
    const auto x0 = static_cast<float> (bounds.getX() + border.getLeft()) + 0.5f;

    // Stops when that span would be empty or negative: w = 200 and x0 = 14.5 give a 171-pixel
    // line, while w = 20 returns here.
    if (w - x0 <= x0)
        return;

    g.setColour (findKitColour (label, juce::Label::textColourId).contrasting (0.1f));
    g.fillRect (x0, static_cast<float> (bounds.getY() + bounds.getHeight() - border.getBottom() - 2), (w - x0) - x0, 1.0f);
}

void VerbLookAndFeel::drawTopBarBackground (juce::Graphics& g, TopBar& bar)
{
    const auto w = static_cast<float> (bar.getWidth());
    const auto h = static_cast<float> (bar.getHeight());
    // The bottom line is 0.6 pixels tall, or the whole bar when the bar is shorter.
    const auto line = juce::jmin (h, 0.6f);

    g.setColour (findKitColour (bar, TopBar::backgroundColourId));
    g.fillRect (0.0f, 0.0f, w, h);
    g.setColour (findKitColour (bar, TopBar::bottomLineColourId));
    g.fillRect (0.0f, h - line, w, line);
}

//==============================================================================
void VerbBoxSliderLookAndFeel::applyColourScheme()
{
    // Base scheme first, then the box slider's own colours; value text takes the thumb colour and
    // the band the accent.
    TovikLookAndFeelV1::applyColourScheme();
    setColour (juce::Slider::backgroundColourId, colourScheme.boxSliderBackground);
    setColour (juce::Slider::rotarySliderOutlineColourId, colourScheme.boxSliderOutline);
    setColour (juce::Slider::thumbColourId, colourScheme.boxSliderThumb);
    setColour (juce::Slider::textBoxTextColourId, colourScheme.boxSliderThumb);
    setColour (juce::Slider::rotarySliderFillColourId, colourScheme.accent);
}

// Both angles are ignored; the value shows only as a position within the box.
void VerbBoxSliderLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                                 float, float, juce::Slider& slider)
{
    namespace geometry = sliderGeometry;

    const auto palette = geometry::boxSliderColours (foundSliderColours (slider), geometry::isHovered (slider),
                                                     geometry::ownTint (slider));
    const auto box = geometry::boxGeometry (x, y, width, height);

    g.setColour (palette.background);
    g.fillRect (box.panel);

    // The band spans from the neutral point, taken from the slider's neutral property and bipolar
    // flag, to the edge set by the position, and is filled only when non-empty.
    const auto neutralPoint = geometry::boxNeutral (readNumberProperty (slider, neutral), geometry::isBipolar (slider));
    const auto band = geometry::boxBand (box, geometry::boxBandOuterEdge (box, position, neutralPoint));

    if (! band.isEmpty())
    {
        g.setColour (palette.fill);
        g.fillPath (band);
    }

    g.setColour (palette.outline);
    g.fillRectList (geometry::boxFrame (box, width));
}

juce::Label* VerbBoxSliderLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* label = TovikLookAndFeelV1::createSliderTextBox (slider);
    // Clicks on the value text reach the slider instead of the text box.
    label->setInterceptsMouseClicks (false, false);
    return label;
}

juce::Slider::SliderLayout VerbBoxSliderLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    return sliderGeometry::boxSliderLayout (slider.getWidth(), slider.getHeight());
}

void VerbBoxSliderLookAndFeel::positionSliderLabel (juce::Slider& slider, juce::Component& label)
{
    label.setBounds (sliderGeometry::boxSliderLabelBounds (slider.getWidth(), label.getHeight()));
}

//==============================================================================
void VerbUnderlineButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                           bool highlighted, bool)
{
    // Background colour and down state are ignored; the dots take the text-off colour adjusted for
    // enabled and highlighted.
    g.setColour (kitGeometry::underlineColour (findKitColour (button, juce::TextButton::textColourOffId),
                                               button.isEnabled(), highlighted));
    g.fillRectList (kitGeometry::underlineDots (button.getWidth(), button.getHeight()));
}

} // namespace tovik

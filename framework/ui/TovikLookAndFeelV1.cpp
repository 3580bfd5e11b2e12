/*
 * Draws the kit's first visual style on top of JUCE's V4 look-and-feel: scroll bars, text and
 * drawable buttons, pop-up menus, combo boxes, rotary and linear sliders, flex panels, the top bar
 * and alert-window fonts. Sizes and shapes come from kitGeometry and sliderGeometry. Most colours
 * are read through findKitColour, so a component's own colours win and kit IDs still resolve.
 * Component properties such as cornerRadius, fontHeight and forceUnipolar, set by other code such
 * as the top bar, tune individual widgets.
 */
#include "framework/ui/TovikLookAndFeelV1.h"

#include "framework/ui/ComponentProperties.h"
#include "framework/ui/KitGeometry.h"
#include "framework/ui/Labeled.h"
#include "framework/ui/Slider.h"
#include "framework/ui/SliderGeometry.h"
#include "resources/ProductConstants.h"

namespace tovik
{

TovikLookAndFeelV1::TovikLookAndFeelV1()
{
    // Fonts that name no typeface, such as the pop-up menu's, then resolve to the regular typeface
    // through this look-and-feel.
    setDefaultSansSerifTypeface (regularTypeface.get());
}

//==============================================================================
void TovikLookAndFeelV1::drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollBar, int x, int y, int width,
                                        int height, bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                                        bool isMouseOver, bool)
{
    auto colour = findKitColour (scrollBar, juce::ScrollBar::thumbColourId);

    // Hovering brightens the thumb by 0.25.
    if (isMouseOver)
        colour = colour.brighter (0.25f);

    g.setColour (colour);
    g.fillRoundedRectangle (kitGeometry::scrollbarThumb (x, y, width, height, isScrollbarVertical, thumbStartPosition,
                                                         thumbSize),
                            4.0f);
}

void TovikLookAndFeelV1::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                               const juce::Colour& backgroundColour, bool highlighted, bool down)
{
    const auto outline = findKitColour (button, juce::ComboBox::outlineColourId);
    const auto lineWidth = kitGeometry::roundedButtonLineWidth (outline);
    const auto bounds = kitGeometry::roundedButtonBounds (button.getLocalBounds().toFloat(), lineWidth);
    // The corner size combines the cornerRadius property (the top bar sets half its height) with
    // the inset bounds' height.
    const auto cornerSize = kitGeometry::roundedButtonCornerSize (readNumberProperty (button, cornerRadius),
                                                                  bounds.getHeight());
    // The fill reacts to keyboard focus, enabled state, hover and press; the colour passed in is
    // only its starting point.
    const auto fill = kitGeometry::roundedButtonFill (backgroundColour, button.hasKeyboardFocus (true),
                                                      button.isEnabled(), highlighted, down);

    const auto flatOnLeft = button.isConnectedOnLeft();
    const auto flatOnRight = button.isConnectedOnRight();
    const auto flatOnTop = button.isConnectedOnTop();
    const auto flatOnBottom = button.isConnectedOnBottom();

    g.setColour (fill);

    // A free-standing button is a plain rounded rectangle outlined at the computed line width;
    // connected ones take the path below.
    if (! (flatOnLeft || flatOnRight || flatOnTop || flatOnBottom))
    {
        g.fillRoundedRectangle (bounds, cornerSize);

        if (outline.getAlpha() != 0)
        {
            g.setColour (outline);
            g.drawRoundedRectangle (bounds, cornerSize, lineWidth);
        }

        return;
    }

    juce::Path path;
    // A corner stays rounded only when neither side meeting at it is connected: a button connected
    // on its right keeps rounded left corners and square right ones.
    path.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), cornerSize,
                              cornerSize, ! (flatOnLeft || flatOnTop), ! (flatOnRight || flatOnTop),
                              ! (flatOnLeft || flatOnBottom), ! (flatOnRight || flatOnBottom));
    g.fillPath (path);

    if (outline.getAlpha() != 0)
    {
        g.setColour (outline);
        // The connected outline is stroked at 1 pixel, not at the computed line width.
        g.strokePath (path, juce::PathStrokeType (1.0f));
    }
}

juce::Font TovikLookAndFeelV1::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    // The height comes from the button's fontHeight property, absence included, and the button's
    // height, as kitGeometry decides.
    return juce::Font (regularTypeface.get())
        .withHeight (kitGeometry::textButtonFontHeight (readNumberPropertyVoidAbsent (button, fontHeight), buttonHeight));
}

void TovikLookAndFeelV1::drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button, bool, bool down)
{
    const auto on = button.getToggleState();
    // The whole button is filled in its on or off background colour, chosen by toggle state.
    g.fillAll (findKitColour (button, on ? juce::DrawableButton::backgroundOnColourId
                                         : juce::DrawableButton::backgroundColourId));

    // Only the image-above-text style gets a label; the image itself is the button's child
    // drawable, not drawn here.
    if (button.getStyle() != juce::DrawableButton::ImageAboveTextLabel)
        return;

    const auto textHeight = kitGeometry::drawableButtonTextHeight (button.getHeight());

    if (textHeight < 1)
        return;

    auto colour = findKitColour (button, on ? juce::DrawableButton::textColourOnId : juce::DrawableButton::textColourId);

    // Disabled dims first, then pressing darkens by 0.3, so both can apply together.
    if (! button.isEnabled())
        colour = colour.withMultipliedAlpha (kitGeometry::disabledButtonAlpha);

    if (down)
        colour = colour.darker (0.3f);

    g.setFont (juce::Font (regularTypeface.get()).withHeight (static_cast<float> (textHeight)));
    g.setColour (colour);
    // One line in a band ending 1 pixel above the bottom, 2 pixels in from each side, squeezed to
    // no less than 98% width before truncating.
    g.drawFittedText (button.getButtonText(), 2, button.getHeight() - textHeight - 1, button.getWidth() - 4,
                      textHeight, juce::Justification::centred, 1, 0.98f);
}

juce::Font TovikLookAndFeelV1::getPopupMenuFont()
{
    // A fixed 15-point size; item drawing and ideal item size may limit it against the item's
    // height.
    return juce::Font (15.0f);
}

juce::Font TovikLookAndFeelV1::getLabelFont (juce::Label& label)
{
    auto font = label.getFont();
    // Clears any extra kerning the label's font carries and keeps everything else.
    font.setExtraKerningFactor (0.0f);
    return font;
}

// Leaves the resizer invisible.
void TovikLookAndFeelV1::drawCornerResizer (juce::Graphics&, int, int, bool, bool)
{
}

//==============================================================================
void TovikLookAndFeelV1::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // JUCE's menu window sets no colour before this call: take the menu background of the colour table.
    g.setColour (findColour (juce::PopupMenu::backgroundColourId));
    // Rounded with 8-pixel corners, the same radius as a highlighted item.
    g.fillRoundedRectangle (0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height), 8.0f);
}

void TovikLookAndFeelV1::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                            bool isActive, bool isHighlighted, bool isTicked, bool,
                                            const juce::String& text, const juce::String&, const juce::Drawable* icon,
                                            const juce::Colour* textColour)
{
    // Each plain menu item uses the style built from two true flags and the scheme's text colour.
    drawStyledPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, text, icon, textColour,
                             { true, true, colourScheme.text });
}

void TovikLookAndFeelV1::drawStyledPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                  bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                                  const juce::String& text, const juce::Drawable* icon,
                                                  const juce::Colour* textColour, const MenuItemStyle& style)
{
    if (isSeparator)
    {
        // Separators are a row in the menu text colour at alpha 76 of 255.
        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (static_cast<juce::uint8> (0x4c)));
        g.fillRect (kitGeometry::popupMenuSeparatorRow (area));
        return;
    }

    juce::Colour colour;

    // A highlighted item that is inactive gets no highlight and is drawn like other inactive
    // items, at half alpha.
    if (isHighlighted && isActive)
    {
        const auto highlight = kitGeometry::popupMenuHighlight (area);
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));

        if (style.roundedHighlight)
            g.fillRoundedRectangle (highlight.toFloat(), 8.0f);
        else
            g.fillRect (highlight);

        colour = findColour (juce::PopupMenu::highlightedTextColourId);
    }
    else
    {
        // A colour passed by the caller beats the table's menu text colour.
        colour = (textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId))
                     .withMultipliedAlpha (isActive ? 1.0f : 0.5f);
    }

    // The horizontal margin combines the subclass's getPopupMenuItemMargin with the item's width.
    auto textArea = kitGeometry::popupMenuTextArea (area, kitGeometry::popupMenuItemMargin (getPopupMenuItemMargin(),
                                                                                            area.getWidth()));
    auto font = getPopupMenuFont();

    if (style.limitFontToItem)
        font.setHeight (kitGeometry::limitedPopupMenuFontHeight (font.getHeight(), area.getHeight()));

    const auto k = font.getHeight();

    if (icon != nullptr)
    {
        // The icon takes a square as wide as the font height at the text area's right end, then
        // the text loses that width plus half a font height of gap; at font 15 and a 100-pixel
        // area, the text keeps 100 − 15 − 8 = 77 pixels.
        const auto iconSize = juce::jmin (textArea.getWidth(), juce::roundToInt (k));
        icon->drawWithin (g,
                          juce::Rectangle<int> (textArea.getRight() - iconSize, area.getY(), iconSize, area.getHeight())
                              .toFloat(),
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
        textArea.setWidth (textArea.getWidth() - iconSize);
        const auto gap = juce::jmin (textArea.getWidth(), juce::roundToInt (k * 0.5f));
        textArea = textArea.withTrimmedLeft (gap);
    }
    else if (isTicked)
    {
        // The ticked colour applies only to items without an icon, and it overrides even the
        // highlighted text colour.
        colour = style.tickedTextColour;
    }

    g.setFont (font);
    g.setColour (colour);
    // The subclass chooses the justification per item text; text that does not fit ends in an
    // ellipsis.
    g.drawText (text, textArea, getPopupMenuItemJustification (text), true);
}

void TovikLookAndFeelV1::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                    int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    // Widths follow kitGeometry's V1 rule.
    getStyledIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight,
                                     kitGeometry::idealPopupMenuItemWidthV1);
}

void TovikLookAndFeelV1::getStyledIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                          int standardMenuItemHeight, int& idealWidth,
                                                          int& idealHeight, ItemWidth itemWidth)
{
    if (isSeparator)
    {
        // Separators keep V4's size.
        juce::LookAndFeel_V4::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth,
                                                         idealHeight);
        return;
    }

    auto font = getPopupMenuFont();
    // The same font limit as in drawing applies, here against the standard item height.
    font.setHeight (kitGeometry::limitedPopupMenuFontHeight (font.getHeight(), standardMenuItemHeight));
    idealHeight = kitGeometry::idealPopupMenuItemHeight (font.getHeight(), standardMenuItemHeight);
    // The width rule receives the measured text width and the chosen height.
    idealWidth = itemWidth (font.getStringWidthFloat (text), idealHeight);
}

void TovikLookAndFeelV1::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label fills the whole box and is drawn over drawComboBox's dots.
    label.setBounds (0, 0, box.getWidth(), box.getHeight());
    label.setFont (getComboBoxFont (box));
}

juce::PopupMenu::Options TovikLookAndFeelV1::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    const auto screenArea = box.getScreenBounds();
    // The target area grows by 1 pixel above and below, and items are at least 26 pixels high or
    // the box's height, whichever is larger.
    return juce::LookAndFeel_V2::getOptionsForComboBoxPopupMenu (box, label)
        .withTargetScreenArea (screenArea.withY (screenArea.getY() - 1).withHeight (screenArea.getHeight() + 2))
        .withStandardItemHeight (juce::jmax (26, box.getHeight()));
}

void TovikLookAndFeelV1::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                       juce::ComboBox& box)
{
    const auto inPropertyPanel = box.findParentComponentOfClass<juce::ChoicePropertyComponent>() != nullptr;
    // Boxes inside a ChoicePropertyComponent get square corners, so they sit flush in the property
    // panel.
    const auto cornerSize = inPropertyPanel ? 0.0f : 8.0f;

    g.setColour (findKitColour (box, juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, static_cast<float> (width), static_cast<float> (height), cornerSize);

    // Two dots stand in for the arrow, at 0.9 alpha when enabled and 0.2 when not.
    g.setColour (findKitColour (box, juce::ComboBox::arrowColourId).withMultipliedAlpha (box.isEnabled() ? 0.9f : 0.2f));
    const auto [right, left] = kitGeometry::comboBoxDots (width, height);
    g.fillEllipse (right);
    g.fillEllipse (left);
}

juce::Component* TovikLookAndFeelV1::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    // Whatever parent the options carry, null included, is used as is.
    return options.getParentComponent();
}

bool TovikLookAndFeelV1::shouldPopupMenuScaleWithTargetComponent (const juce::PopupMenu::Options&)
{
    // Menus follow the scale of the component they open from.
    return true;
}

//==============================================================================
juce::Font TovikLookAndFeelV1::getDefaultLabelFont()
{
    return juce::Font (regularTypeface.get()).withHeight (15.0f);
}

void TovikLookAndFeelV1::positionSliderLabel (juce::Slider& slider, juce::Component& label)
{
    // The label's current height is an input, so it must be set before this is called.
    label.setBounds (sliderGeometry::kitSliderLabelBounds (slider.getWidth(), slider.getHeight(),
                                                           slider.getTextBoxHeight(), label.getHeight()));
}

void TovikLookAndFeelV1::drawCornerBrackets (juce::Graphics& g, juce::Slider& slider)
{
    // Only the kit's own Slider with showCornerBrackets set gets brackets; any other slider
    // returns here.
    const auto* kitSlider = dynamic_cast<const Slider*> (&slider);

    if (kitSlider == nullptr || ! kitSlider->showCornerBrackets)
        return;

    // Brackets take the scheme's accent directly, not the colour table, so per-component colours
    // do not change them.
    g.setColour (colourScheme.accent);
    g.strokePath (sliderGeometry::cornerBrackets (slider.getWidth(), slider.getHeight()),
                  juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

//==============================================================================
void TovikLookAndFeelV1::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                           float startAngle, float endAngle, juce::Slider& slider)
{
    namespace geometry = sliderGeometry;

    // Frame, track radius and disc radius derive one from the other, in this order.
    const auto frame = geometry::knobFrame (x, y, width, height);
    const auto trackRadius = geometry::kitKnobTrackRadius (frame.radius);
    const auto discRadius = geometry::kitKnobDiscRadius (trackRadius);
    const auto outline = findKitColour (slider, juce::Slider::rotarySliderOutlineColourId);
    const auto stroke = juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    const auto disc = juce::Rectangle<float> (2.0f * discRadius, 2.0f * discRadius).withCentre (frame.centre);
    g.setColour (findKitColour (slider, juce::Slider::backgroundColourId));
    // Drawing order: the filled disc and its outline, the full track arc, the value arc, then the
    // pointer on top.
    g.fillEllipse (disc);
    g.setColour (outline);
    g.drawEllipse (disc, 1.2f);

    g.setColour (findKitColour (slider, juce::Slider::trackColourId));
    g.strokePath (geometry::arcPath (frame.centre, trackRadius, { startAngle, endAngle }), stroke);

    // isBipolar decides how valueArc spans the arc; the pointer sits at its end.
    const auto value = geometry::valueArc (startAngle, endAngle, position, geometry::isBipolar (slider));

    // A disabled knob loses its value arc but keeps its pointer.
    if (slider.isEnabled())
    {
        g.setColour (findKitColour (slider, juce::Slider::rotarySliderFillColourId));
        g.strokePath (geometry::arcPath (frame.centre, trackRadius, value), stroke);
    }

    juce::Path pointer;
    pointer.addRectangle (geometry::kitKnobPointer (trackRadius));
    // The pointer is built around the origin, turned to the value's end angle and only then moved
    // to the centre; translating first would turn it about the component's corner.
    pointer.applyTransform (juce::AffineTransform::rotation (value.end).translated (frame.centre));
    g.setColour (outline);
    g.fillPath (pointer);

    drawCornerBrackets (g, slider);
}

void TovikLookAndFeelV1::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                           juce::Slider& slider)
{
    namespace geometry = sliderGeometry;

    if (style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical)
    {
        // Bar styles fill from the centre for bipolar sliders unless the forceUnipolar property is
        // set.
        const auto fromCentre = geometry::isBipolar (slider) && ! readBoolProperty (slider, forceUnipolar);
        g.setColour (findKitColour (slider, juce::Slider::trackColourId));
        g.fillRect (geometry::linearBar (x, y, width, height, sliderPos, style == juce::Slider::LinearBarVertical,
                                         fromCentre));
        return;
    }

    // JUCE's own linear slider, thinner, with a value track that starts in the middle when the skew is symmetric.
    const auto horizontal = slider.isHorizontal();
    const auto fx = static_cast<float> (x);
    const auto fy = static_cast<float> (y);
    const auto fw = static_cast<float> (width);
    const auto fh = static_cast<float> (height);
    const auto isTwoValue = style == juce::Slider::TwoValueVertical || style == juce::Slider::TwoValueHorizontal;
    const auto isThreeValue = style == juce::Slider::ThreeValueVertical || style == juce::Slider::ThreeValueHorizontal;
    const auto trackWidth = geometry::linearTrackWidth;
    const auto stroke = juce::PathStrokeType (trackWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    // Horizontal tracks run left to right along the middle; vertical ones run bottom to top.
    const juce::Point<float> startPoint (horizontal ? fx : fx + fw * 0.5f, horizontal ? fy + fh * 0.5f : fy + fh);
    const juce::Point<float> endPoint (horizontal ? fx + fw : startPoint.x, horizontal ? startPoint.y : fy);

    juce::Path backgroundTrack;
    backgroundTrack.startNewSubPath (startPoint);
    backgroundTrack.lineTo (endPoint);
    g.setColour (findKitColour (slider, juce::Slider::backgroundColourId));
    g.strokePath (backgroundTrack, stroke);

    juce::Point<float> minPoint, maxPoint, thumbPoint;

    if (isTwoValue || isThreeValue)
    {
        // Placed where JUCE places them.
        minPoint = { horizontal ? minSliderPos : fw * 0.5f, horizontal ? fh * 0.5f : minSliderPos };
        maxPoint = { horizontal ? maxSliderPos : fw * 0.5f, horizontal ? fh * 0.5f : maxSliderPos };

        if (isThreeValue)
            thumbPoint = { horizontal ? sliderPos : fw * 0.5f, horizontal ? fh * 0.5f : sliderPos };
    }
    else
    {
        // With a symmetric skew, the value track starts at the centre and grows either way from
        // the middle.
        minPoint = slider.isSymmetricSkew() ? juce::Point<float> (fx + fw * 0.5f, fy + fh * 0.5f) : startPoint;
        maxPoint = { horizontal ? sliderPos : fx + fw * 0.5f, horizontal ? fy + fh * 0.5f : sliderPos };
    }

    juce::Path valueTrack;
    valueTrack.startNewSubPath (minPoint);
    // Three-value sliders fill from the minimum to the thumb, not to the maximum.
    valueTrack.lineTo (isThreeValue ? thumbPoint : maxPoint);
    g.setColour (findKitColour (slider, juce::Slider::trackColourId));
    g.strokePath (valueTrack, stroke);

    const auto thumbColour = findKitColour (slider, juce::Slider::thumbColourId);

    // Two-value sliders have no round thumb; the two pointers below mark their ends.
    if (! isTwoValue)
    {
        g.setColour (thumbColour);
        g.fillEllipse (juce::Rectangle<float> (geometry::linearThumbDiameter, geometry::linearThumbDiameter)
                           .withCentre (isThreeValue ? thumbPoint : maxPoint));
    }

    if (isTwoValue || isThreeValue)
    {
        // Pointers are twice the track width, clamped so they stay within the slider's bounds
        // across the track.
        const auto offset = geometry::linearPointerOffset (horizontal ? fh : fw);
        const auto size = 2.0f * trackWidth;

        if (horizontal)
        {
            drawPointer (g, minSliderPos - offset, juce::jmax (0.0f, fy + fh * 0.5f - size), size, thumbColour, 2);
            drawPointer (g, maxSliderPos - trackWidth, juce::jmin (fy + fh - size, fy + fh * 0.5f), size, thumbColour, 4);
        }
        else
        {
            drawPointer (g, juce::jmax (0.0f, fx + fw * 0.5f - size), minSliderPos - trackWidth, size, thumbColour, 1);
            drawPointer (g, juce::jmin (fx + fw - size, fx + fw * 0.5f), maxSliderPos - offset, size, thumbColour, 3);
        }
    }
}

juce::Label* TovikLookAndFeelV1::createSliderTextBox (juce::Slider& slider)
{
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    // Keeps JUCE's text box and only sets its font to 15 high.
    label->setFont (label->getFont().withHeight (15.0f));
    return label;
}

juce::Slider::SliderLayout TovikLookAndFeelV1::getSliderLayout (juce::Slider& slider)
{
    auto layout = juce::LookAndFeel_V2::getSliderLayout (slider);
    const auto* labelled = dynamic_cast<const Labeled<Slider>*> (&slider);

    // Room for the label is made only for a labelled slider that shows its label with the text box
    // below.
    if (labelled != nullptr && labelled->showLabel && slider.getTextBoxPosition() == juce::Slider::TextBoxBelow)
        layout.sliderBounds = sliderGeometry::withLabelRoom (layout.sliderBounds);

    return layout;
}

//==============================================================================
void TovikLookAndFeelV1::drawFlexPanelSeparator (juce::Graphics& g, juce::Colour colour, juce::Line<float> line)
{
    g.setColour (colour);
    g.drawLine (line, 1.0f);
}

void TovikLookAndFeelV1::drawFlexPanelBackground (juce::Graphics& g, FlexPanel& panel)
{
    const auto w = static_cast<float> (panel.getWidth());
    const auto h = static_cast<float> (panel.getHeight());

    // Only a colour set on the panel itself fills the background; the table's value is not used
    // here.
    if (panel.isColourSpecified (FlexPanel::backgroundColourId))
    {
        g.setColour (panel.findColour (FlexPanel::backgroundColourId));
        g.fillRect (0.0f, 0.0f, w, h);
    }

    const auto& options = panel.getOptions();

    if (panel.hasHeader())
    {
        const auto headerColour = findKitColour (panel, FlexPanel::headerBackgroundColourId);

        // Drawn only when the panel has a header and the colour is not transparent. With
        // headerPosition 0 it is a band across the top down to the title's bottom, and with 1 a
        // rounded box around the title reaching 14 pixels further left. Any other value draws
        // nothing.
        if (! headerColour.isTransparent())
        {
            const auto title = panel.getTitleLabel().getBounds();
            g.setColour (headerColour);

            if (options.headerPosition == 0)
                g.fillRect (0.5f, 0.0f, juce::jmax (0.0f, w - 1.0f), static_cast<float> (title.getBottom()));
            else if (options.headerPosition == 1)
                g.fillRoundedRectangle (title.withLeft (title.getX() - 14).toFloat(), 8.0f);
        }
    }

    const auto isRow = options.direction == juce::FlexBox::Direction::row
                    || options.direction == juce::FlexBox::Direction::rowReverse;

    if (isRow && panel.needsCaptionUnderline())
    {
        // Row panels needing a caption underline get a line along the bottom; its colour may come
        // from a parent, since inheritance is on.
        g.setColour (findKitColour (panel, FlexPanel::separatorColourId, true));
        g.drawLine (0.0f, h - 0.5f, w, h - 0.5f, 1.0f);
    }
}

juce::Font TovikLookAndFeelV1::getFlexPanelTitleFont (FlexPanel&)
{
    auto font = juce::Font (boldTypeface.get()).withHeight (15.0f);
    // Bold at 15 with slight extra spacing.
    font.setExtraKerningFactor (0.02f);
    return font;
}

void TovikLookAndFeelV1::drawTopBarBackground (juce::Graphics& g, TopBar& bar)
{
    const auto w = static_cast<float> (bar.getWidth());
    // The line is centred in the last pixel row, which the layout leaves free: a 30-pixel bar
    // draws it at y = 29.5.
    const auto lineY = static_cast<float> (juce::jmax (bar.getHeight() - 1, 0)) + 0.5f;

    g.setColour (findKitColour (bar, TopBar::backgroundColourId));
    g.fillRect (0.0f, 0.0f, w, static_cast<float> (bar.getHeight()));
    g.setColour (findKitColour (bar, TopBar::bottomLineColourId));
    g.drawLine (0.0f, lineY, w, lineY, 1.0f);
}

//==============================================================================
juce::Font TovikLookAndFeelV1::getAlertWindowTitleFont() { return juce::Font (boldTypeface.get()).withHeight (17.0f); }

// Regular 15 for alert messages; titles use bold 17 and other alert text regular 14.
juce::Font TovikLookAndFeelV1::getAlertWindowMessageFont() { return juce::Font (regularTypeface.get()).withHeight (15.0f); }

juce::Font TovikLookAndFeelV1::getAlertWindowFont() { return juce::Font (regularTypeface.get()).withHeight (14.0f); }

} // namespace tovik

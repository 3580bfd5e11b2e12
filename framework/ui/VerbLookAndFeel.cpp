#include "framework/ui/VerbLookAndFeel.h"

#include "framework/ui/ComponentProperties.h"
#include "framework/ui/KitGeometry.h"
#include "framework/ui/TextButton.h"
#include "resources/SharedConstants.h"

namespace tovik
{

namespace
{
juce::Rectangle<float> insetOutline (int width, int height) noexcept
{
    return { 0.5f, 0.5f, static_cast<float> (juce::jmax (0, width - 1)), static_cast<float> (juce::jmax (0, height - 1)) };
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
    return juce::Font (juce::jmin (15.0f, 0.85f * static_cast<float> (box.getHeight())));
}

void VerbLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    TovikLookAndFeelV1::positionComboBoxText (box, label);
    label.setJustificationType (juce::Justification::left);
}

juce::PopupMenu::Options VerbLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label&)
{
    return juce::PopupMenu::Options()
        .withTargetComponent (&box)
        .withItemThatMustBeVisible (box.getSelectedId())
        .withInitiallySelectedItem (box.getSelectedId())
        .withMinimumWidth (box.getWidth())
        .withMaximumNumColumns (1)
        .withStandardItemHeight (juce::jmax (26, box.getHeight()));
}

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
    chevron.startNewSubPath (start);
    chevron.lineTo (start + juce::Point<float> (5.0f, 5.0f));
    chevron.lineTo (start + juce::Point<float> (10.0f, 0.0f));

    g.setColour (arrow);
    g.strokePath (chevron, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void VerbLookAndFeel::applyColourScheme()
{
    TovikLookAndFeelV1::applyColourScheme();
    setColour (juce::TooltipWindow::textColourId, colourScheme.text.interpolatedWith (colourScheme.secondaryText, 0.5f));
}

void VerbLookAndFeel::drawRotaryIndicator (juce::Graphics& g, juce::Slider&, juce::Colour colour,
                                           juce::Point<float> centre, float radius, float, float angle, float thickness)
{
    juce::Path pointer;
    pointer.addRectangle (-thickness / 2.0f, -0.85f * radius, thickness, 0.4f * radius);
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
    const auto x0 = static_cast<float> (bounds.getX() + border.getLeft()) + 0.5f;

    if (w - x0 <= x0)
        return;

    g.setColour (findKitColour (label, juce::Label::textColourId).contrasting (0.1f));
    g.fillRect (x0, static_cast<float> (bounds.getY() + bounds.getHeight() - border.getBottom() - 2), (w - x0) - x0, 1.0f);
}

void VerbLookAndFeel::drawTopBarBackground (juce::Graphics& g, TopBar& bar)
{
    const auto w = static_cast<float> (bar.getWidth());
    const auto h = static_cast<float> (bar.getHeight());
    const auto line = juce::jmin (h, 0.6f);

    g.setColour (findKitColour (bar, TopBar::backgroundColourId));
    g.fillRect (0.0f, 0.0f, w, h);
    g.setColour (findKitColour (bar, TopBar::bottomLineColourId));
    g.fillRect (0.0f, h - line, w, line);
}

//==============================================================================
void VerbBoxSliderLookAndFeel::applyColourScheme()
{
    TovikLookAndFeelV1::applyColourScheme();
    setColour (juce::Slider::backgroundColourId, colourScheme.boxSliderBackground);
    setColour (juce::Slider::rotarySliderOutlineColourId, colourScheme.boxSliderOutline);
    setColour (juce::Slider::thumbColourId, colourScheme.boxSliderThumb);
    setColour (juce::Slider::textBoxTextColourId, colourScheme.boxSliderThumb);
    setColour (juce::Slider::rotarySliderFillColourId, colourScheme.accent);
}

//==============================================================================
void VerbUnderlineButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                           bool highlighted, bool)
{
    g.setColour (kitGeometry::underlineColour (findKitColour (button, juce::TextButton::textColourOffId),
                                               button.isEnabled(), highlighted));
    g.fillRectList (kitGeometry::underlineDots (button.getWidth(), button.getHeight()));
}

} // namespace tovik

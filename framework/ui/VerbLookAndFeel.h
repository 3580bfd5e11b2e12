#pragma once

#include "framework/ui/TovikLookAndFeelV1.h"

namespace tovik
{

//==============================================================================
/** The product's look: flat outlined buttons, square menus and combo boxes, left-aligned menu items. The
    editor's default look-and-feel and the base of the product's knob and icon-button looks.
*/
class VerbLookAndFeel : public TovikLookAndFeelV1
{
public:
    VerbLookAndFeel() = default;
    ~VerbLookAndFeel() override = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    int getPopupMenuBorderSizeWithOptions (const juce::PopupMenu::Options&) override { return 2; }

    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;

    int getPopupMenuItemMargin() override { return 3; }
    juce::Justification getPopupMenuItemJustification (const juce::String&) override { return juce::Justification::left; }

    void applyColourScheme() override;

    /** The product knob: a disc with its pointer and ring, the value arc outside the ring and two end marks. */
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    /** The knob's pointer; the product's knob looks replace it. */
    virtual void drawRotaryIndicator (juce::Graphics&, juce::Slider&, juce::Colour colour, juce::Point<float> centre,
                                      float radius, float arcStartAngle, float angle, float thickness);

    void drawFlexPanelBackground (juce::Graphics&, FlexPanel&) override;
    void drawTopBarBackground (juce::Graphics&, TopBar&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerbLookAndFeel)
};

//==============================================================================
/** Sliders drawn as boxes. */
class VerbBoxSliderLookAndFeel : public TovikLookAndFeelV1
{
public:
    VerbBoxSliderLookAndFeel() = default;
    ~VerbBoxSliderLookAndFeel() override = default;

    void applyColourScheme() override;

    /** A panel framed on three sides and closed by a base line, with the value as a band walked along its outline
        from the slider's neutral point.
    */
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    /** The kit's value box, letting clicks through to the slider: the value is written inside the box. */
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
    void positionSliderLabel (juce::Slider& slider, juce::Component& label) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerbBoxSliderLookAndFeel)
};

//==============================================================================
/** Buttons drawn as a dotted underline. */
class VerbUnderlineButtonLookAndFeel : public TovikLookAndFeelV1
{
public:
    VerbUnderlineButtonLookAndFeel() = default;
    ~VerbUnderlineButtonLookAndFeel() override = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerbUnderlineButtonLookAndFeel)
};

} // namespace tovik

/*
 * Declares the kit's concrete look-and-feel, which overrides JUCE's drawing, font and layout hooks
 * for scrollbars, buttons, popup menus, combo boxes, alert windows, rotary and linear sliders, and
 * the kit's flex panels and top bar, on top of TovikLookAndFeel. Product looks build on it and
 * call its versions before changing a detail, as VerbLookAndFeel does for combo box text, slider
 * text boxes and colour schemes. Menu item drawing and sizing sit in protected helpers, so a
 * variant's menu override only passes a MenuItemStyle and an ItemWidth function while the item
 * layout stays shared.
 */
#pragma once

#include "framework/ui/TovikLookAndFeel.h"

namespace tovik
{

//==============================================================================
/** The kit's look: rounded buttons and menus, the kit's typefaces. */
class TovikLookAndFeelV1 : public TovikLookAndFeel
{
public:
    /** Makes the embedded regular typeface this look-and-feel's default sans-serif face. */
    TovikLookAndFeelV1();
    ~TovikLookAndFeelV1() override = default;

    //==============================================================================
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                        int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;

    // The Verb and underline-button looks replace this hook outright without calling it, so
    // changes here do not reach their buttons.
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawDrawableButton (juce::Graphics&, juce::DrawableButton&, bool shouldDrawButtonAsHighlighted,
                             bool shouldDrawButtonAsDown) override;

    juce::Font getPopupMenuFont() override;
    juce::Font getLabelFont (juce::Label&) override;
    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    // Fills idealWidth and idealHeight by reference; the Verb override hands the work to
    // getStyledIdealPopupMenuItemSize with its own width rule.
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    // VerbLookAndFeel calls this first and then only changes the label's justification, so the
    // label's bounds are decided here.
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    // JUCE adds the popup menu as a child of the component returned here; a null result puts the
    // menu on the desktop.
    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override;
    bool shouldPopupMenuScaleWithTargetComponent (const juce::PopupMenu::Options&) override;

    /** Alert panels in the kit's typefaces. */
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    //==============================================================================
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    // VerbBoxSliderLookAndFeel takes the label made here and only turns off its mouse interception
    // afterwards.
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    //==============================================================================
    juce::Font getDefaultLabelFont() override;
    void positionSliderLabel (juce::Slider& slider, juce::Component& label) override;
    // Every item gets the same 5-pixel margin, whatever its text.
    int getPopupMenuItemMargin() override { return 5; }
    juce::Justification getPopupMenuItemJustification (const juce::String&) override { return juce::Justification::centred; }

    /** Corner brackets around a kit slider whose `showCornerBrackets` is set. */
    virtual void drawCornerBrackets (juce::Graphics&, juce::Slider&);

    //==============================================================================
    void drawFlexPanelSeparator (juce::Graphics&, juce::Colour, juce::Line<float>) override;
    // Reports the background as opaque whichever panel asks.
    bool isFlexPanelBackgroundTransparent (FlexPanel&) override { return false; }
    void drawFlexPanelBackground (juce::Graphics&, FlexPanel&) override;
    juce::Font getFlexPanelTitleFont (FlexPanel&) override;
    void drawTopBarBackground (juce::Graphics&, TopBar&) override;

protected:
    /** What the two menu styles of the family do differently. */
    struct MenuItemStyle
    {
        // Verb's menus pass false here and for limitFontToItem.
        bool roundedHighlight;
        bool limitFontToItem;
        juce::Colour tickedTextColour;
    };

    // Takes drawPopupMenuItem's arguments minus the submenu flag and shortcut text, so a style
    // drawn through it cannot show shortcut text.
    void drawStyledPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                  bool isHighlighted, bool isTicked, const juce::String& text, const juce::Drawable* icon,
                                  const juce::Colour* textColour, const MenuItemStyle& style);

    /** An item's width from its text's width and its height. */
    using ItemWidth = int (*) (float textWidth, int itemHeight);

    /** A menu item's size in the family's font, with the style's width. */
    void getStyledIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                          int& idealWidth, int& idealHeight, ItemWidth itemWidth);

private:
    // Deletes the copy constructor and copy assignment and adds JUCE's leak detector, which
    // reports instances still alive at shutdown.
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TovikLookAndFeelV1)
};

} // namespace tovik

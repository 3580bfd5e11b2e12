#pragma once

#include "framework/ui/Label.h"
#include "framework/ui/TovikComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <vector>

namespace tovik
{

//==============================================================================
/** The kit's layout container: lays out a list of widgets and nested panels with a juce::FlexBox, optionally
    under a title or a header component, with gaps, insets, separators between nested panels and a caption
    underline drawn through its look-and-feel.

    Every panel without a fixed size computes its minimum size from its content (the widgets' sizes, the nested
    panels' minimum sizes, the margins and gaps, the header and the insets), so a tree of panels sizes itself from
    its widgets. Nested panels are shared: the item lists own them together with any outside owner. Message thread
    only.
*/
class FlexPanel : public TovikComponent<juce::Component>
{
public:
    enum ColourIds
    {
        extraColourId = 0x300,
        backgroundColourId = 0x301,
        separatorColourId = 0x302,
        titleTextColourId = 0x303,
        headerBackgroundColourId = 0x304
    };

    /** How a look-and-feel draws a panel. */
    struct LookAndFeelMethods
    {
        virtual ~LookAndFeelMethods() = default;
        virtual void drawFlexPanelSeparator (juce::Graphics&, juce::Colour, juce::Line<float>) = 0;
        virtual bool isFlexPanelBackgroundTransparent (FlexPanel&) = 0;
        virtual void drawFlexPanelBackground (juce::Graphics&, FlexPanel&) = 0;
        virtual juce::Font getFlexPanelTitleFont (FlexPanel&) = 0;
    };

    /** The panel's layout and look; applied again at any time with applyOptions(). */
    struct Options
    {
        juce::FlexBox::Direction direction = juce::FlexBox::Direction::row;
        juce::FlexBox::JustifyContent justifyContent = juce::FlexBox::JustifyContent::flexStart;
        juce::FlexBox::AlignItems alignItems = juce::FlexBox::AlignItems::stretch;
        juce::FlexBox::AlignContent alignContent = juce::FlexBox::AlignContent::stretch;
        /** When either is not 0, the panel's item in its parent has exactly this size. */
        int32_t fixedWidth = 0, fixedHeight = 0;
        /** Space between the panel's content area and the laid-out items. */
        int32_t insetLeft = 0, insetRight = 0, insetTop = 0, insetBottom = 0;
        /** This panel's grow and shrink in its parent; -1 takes the parent's item values. */
        float flexGrow = -1.0f, flexShrink = -1.0f;
        /** Grow and shrink of this panel's widgets (and of nested panels that leave theirs at -1). */
        float itemFlexGrow = 0.0f, itemFlexShrink = 1.0f;
        /** Added to the margins between items: unless the direction is reversed, neighbours end up twice the gap
            apart.
        */
        float gap = 0.0f;
        /** Widgets may not grow beyond their current size. */
        bool limitItemsToSize = false;
        /** With headerBackground the panel draws its background; it also decides where separators go. */
        bool captionUnderline = false;
        /** The background is drawn (with captionUnderline); handed down to nested panels. */
        bool headerBackground = false;
        /** Lines between neighbouring nested panels; handed down to nested panels. */
        bool separators = false;
        /** 0: the header is a strip at the top; 1: a column at the left. */
        int32_t headerPosition = 0;
        int32_t titleJustification = juce::Justification::centred;
        juce::BorderSize<int> titleBorder { 0, 3, 0, 3 };
        juce::Colour backgroundColour = juce::Colours::transparentBlack;
        juce::Colour extraColour = juce::Colours::transparentBlack;
    };

    /** A widget (not owned) or a nested panel (shared), with its own margin; the gap is added to it. When both are
        set, both become children and the nested panel makes the item.
    */
    struct Item
    {
        Item (juce::Component* itemComponent = nullptr, std::shared_ptr<FlexPanel> itemPanel = nullptr,
              juce::FlexItem::Margin itemMargin = {})
            : component (itemComponent), panel (std::move (itemPanel)), margin (itemMargin)
        {
        }

        juce::Component* component = nullptr;
        std::shared_ptr<FlexPanel> panel;
        juce::FlexItem::Margin margin;
    };

    /** A panel of the items under the title or the header component (either may be empty); a panel built before
        it has a parent takes JUCE's default look-and-feel, which the editor makes the kit's.
    */
    FlexPanel (std::vector<Item> items, const juce::String& title, std::unique_ptr<juce::Component> header, Options options);
    ~FlexPanel() override;

    /** Copies the options into the panel and applies them: the flex box, the title, the colours, the nested panels
        (which take this panel's headerBackground and separators), the children, the items and this panel's own
        size as an item of its parent.
    */
    void applyOptions (const Options& newOptions);

    /** Replaces the items: the old ones' panels and components leave the children first, then the options are
        applied, which adds the new ones.
    */
    void setItems (std::vector<Item> newItems, Options newOptions);

    /** Lays the items out in the panel's current bounds, less the header's space and the insets. */
    void layoutItems();

    [[nodiscard]] bool hasHeader() const;

    /** True when this panel, or any panel nested in it, draws a caption underline. */
    [[nodiscard]] bool needsCaptionUnderline() const;

    [[nodiscard]] const Options& getOptions() const noexcept { return options; }
    [[nodiscard]] Label& getTitleLabel() noexcept { return titleLabel; }

    /** The header component: the one handed in, else the title label. */
    [[nodiscard]] juce::Component& getHeaderComponent() noexcept;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;

private:
    // The tests' view of the parts (defined with the tests).
    friend struct KitProbe;

    [[nodiscard]] std::optional<juce::Rectangle<int>> getHeaderBounds();

    juce::FlexBox flexBox;
    juce::FlexItem flexItem;
    std::vector<Item> items;
    Options options;
    Label titleLabel;
    std::unique_ptr<juce::Component> header;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FlexPanel)
};

} // namespace tovik

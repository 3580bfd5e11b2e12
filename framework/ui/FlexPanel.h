#pragma once

#include "framework/ui/Label.h"
#include "framework/ui/TovikComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace tovik
{

//==============================================================================
/** The kit's titled panel. This holds what its look-and-feel draws from: the options, the title label or header
    component, the nested panels (for the caption-underline rule) and the panel's colours.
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

    struct Options
    {
        juce::FlexBox::Direction direction = juce::FlexBox::Direction::row;
        juce::FlexBox::JustifyContent justifyContent = juce::FlexBox::JustifyContent::flexStart;
        juce::FlexBox::AlignItems alignItems = juce::FlexBox::AlignItems::stretch;
        juce::FlexBox::AlignContent alignContent = juce::FlexBox::AlignContent::stretch;
        int32_t fixedWidth = 0, fixedHeight = 0;
        int32_t insetLeft = 0, insetRight = 0, insetTop = 0, insetBottom = 0;
        float flexGrow = -1.0f, flexShrink = -1.0f;
        float itemFlexGrow = 0.0f, itemFlexShrink = 1.0f;
        float gap = 0.0f;
        bool limitItemsToSize = false;
        bool captionUnderline = false;
        bool headerBackground = false;
        bool separators = false;
        int32_t headerPosition = 0;
        int32_t titleJustification = juce::Justification::centred;
        juce::BorderSize<int> titleBorder { 0, 3, 0, 3 };
        juce::Colour backgroundColour = juce::Colours::transparentBlack;
        juce::Colour extraColour = juce::Colours::transparentBlack;
    };

    struct Item
    {
        juce::Component* component = nullptr;
        std::shared_ptr<FlexPanel> panel;
        juce::FlexItem::Margin margin;
    };

    FlexPanel (std::vector<Item> items, const juce::String& title, std::unique_ptr<juce::Component> header, Options options);
    ~FlexPanel() override;

    /** Copies the options into the panel and applies the title's placement and the panel's colours. */
    void applyOptions (const Options& newOptions);

    [[nodiscard]] bool hasHeader() const;

    /** True when this panel, or any panel nested in it, draws a caption underline. */
    [[nodiscard]] bool needsCaptionUnderline() const;

    [[nodiscard]] const Options& getOptions() const noexcept { return options; }
    [[nodiscard]] Label& getTitleLabel() noexcept { return titleLabel; }
    [[nodiscard]] const std::vector<Item>& getItems() const noexcept { return items; }

    /** The header component: the one handed in, else the title label. */
    [[nodiscard]] juce::Component& getHeaderComponent() noexcept;

    void paint (juce::Graphics& g) override;
    void colourChanged() override;

private:
    std::vector<Item> items;
    Options options;
    Label titleLabel;
    std::unique_ptr<juce::Component> header;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FlexPanel)
};

} // namespace tovik

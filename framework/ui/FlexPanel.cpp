#include "framework/ui/FlexPanel.h"

#include "framework/ui/TovikLookAndFeel.h"

#include <cmath>

namespace tovik
{

FlexPanel::FlexPanel (std::vector<Item> panelItems, const juce::String& title, std::unique_ptr<juce::Component> headerComponent,
                      Options panelOptions)
    : items (std::move (panelItems)),
      titleLabel ({}, title, false),
      header (std::move (headerComponent))
{
    auto& kitLookAndFeel = getTovikLookAndFeel (*this);

    if (title.isNotEmpty() && header == nullptr)
    {
        titleLabel.setFont (kitLookAndFeel.getFlexPanelTitleFont (*this));
        addAndMakeVisible (titleLabel);
    }

    if (header != nullptr)
    {
        const auto titleHeight = kitLookAndFeel.getFlexPanelTitleFont (*this).getHeight();
        header->setBounds (header->getX(), header->getY(), 0, static_cast<int> (std::ceil (titleHeight)) + 10);
        addAndMakeVisible (*header);
    }

    applyOptions (panelOptions);
}

FlexPanel::~FlexPanel() = default;

void FlexPanel::applyOptions (const Options& newOptions)
{
    options = newOptions;

    if (hasHeader())
    {
        titleLabel.setJustificationType (juce::Justification (options.titleJustification));
        titleLabel.setBorderSize (options.titleBorder);

        const auto font = titleLabel.getFont();
        const auto border = options.titleBorder;
        titleLabel.setSize (static_cast<int> (std::ceil (font.getStringWidthFloat (titleLabel.getText()))) + border.getLeftAndRight(),
                            static_cast<int> (std::ceil (font.getHeight())) + border.getTopAndBottom() + 10);
    }

    if (! options.backgroundColour.isTransparent())
        setColour (backgroundColourId, options.backgroundColour);

    if (! options.extraColour.isTransparent())
        setColour (extraColourId, options.extraColour);
}

bool FlexPanel::hasHeader() const
{
    return titleLabel.getText().isNotEmpty() || header != nullptr;
}

bool FlexPanel::needsCaptionUnderline() const
{
    if (options.captionUnderline)
        return true;

    for (const auto& item : items)
        if (item.panel != nullptr && item.panel->needsCaptionUnderline())
            return true;

    return false;
}

juce::Component& FlexPanel::getHeaderComponent() noexcept
{
    return header != nullptr ? *header : titleLabel;
}

void FlexPanel::paint (juce::Graphics& g)
{
    auto& kitLookAndFeel = getTovikLookAndFeel (*this);

    if (options.headerBackground && options.captionUnderline)
        kitLookAndFeel.drawFlexPanelBackground (g, *this);
}

void FlexPanel::colourChanged()
{
    titleLabel.setColour (juce::Label::textColourId, findKitColour (*this, titleTextColourId, true));
    setOpaque (isColourSpecified (backgroundColourId) && findColour (backgroundColourId).isOpaque()
               && ! getTovikLookAndFeel (*this).isFlexPanelBackgroundTransparent (*this));
    repaint();
}

} // namespace tovik

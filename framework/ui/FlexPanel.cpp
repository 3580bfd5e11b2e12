/*
 * Lays out a panel's items with a juce::FlexBox, below or beside an optional header, which is
 * either the title label or a supplied component. applyOptions turns Options into FlexBox settings
 * and one FlexItem per item, with margins and a minimum size from flexPanelLayout. resized places
 * the header first and then lays out the area it leaves. A nested panel contributes its own
 * flexItem to its parent, so its minimum size feeds the parent's layout.
 */
#include "framework/ui/FlexPanel.h"

#include "framework/ui/FlexPanelLayout.h"
#include "framework/ui/TovikLookAndFeel.h"

#include <cmath>
#include <functional>

namespace tovik
{

namespace
{
    flexPanelLayout::Insets insetsOf (const FlexPanel::Options& options) noexcept
    {
        return { options.insetLeft, options.insetRight, options.insetTop, options.insetBottom };
    }

    // -1 marks an unset value. A nested panel with flexGrow -1 takes its parent's itemFlexGrow,
    // while 0 counts as its own setting. The comparison is exact.
    float orInherited (float own, float inherited) noexcept { return std::equal_to<float>() (own, -1.0f) ? inherited : own; }
} // namespace

FlexPanel::FlexPanel (std::vector<Item> panelItems, const juce::String& title, std::unique_ptr<juce::Component> headerComponent,
                      Options panelOptions)
    : flexItem (*this),
      items (std::move (panelItems)),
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
        // Only the height is chosen here: the title font's height rounded up, plus 10, which is
        // the height a title label gets with no border. The x and y are kept, and the width starts
        // at 0.
        header->setBounds (header->getX(), header->getY(), 0, static_cast<int> (std::ceil (titleHeight)) + 10);
        addAndMakeVisible (*header);
    }

    applyOptions (panelOptions);
}

FlexPanel::~FlexPanel() = default;

void FlexPanel::applyOptions (const Options& newOptions)
{
    options = newOptions;

    flexBox.flexDirection = options.direction;
    flexBox.justifyContent = options.justifyContent;
    flexBox.alignItems = options.alignItems;
    flexBox.alignContent = options.alignContent;

    const auto withHeader = hasHeader();

    if (withHeader)
    {
        titleLabel.setJustificationType (juce::Justification (options.titleJustification));
        titleLabel.setBorderSize (options.titleBorder);

        const auto font = titleLabel.getFont();
        const auto border = options.titleBorder;
        // Sizes the label to its text. A string 52.3 px wide in a 14 px font, with a border of 4
        // on every side, gives 53 + 8 = 61 by 14 + 8 + 10 = 32.
        titleLabel.setSize (static_cast<int> (std::ceil (font.getStringWidthFloat (titleLabel.getText()))) + border.getLeftAndRight(),
                            static_cast<int> (std::ceil (font.getHeight())) + border.getTopAndBottom() + 10);
    }

    // A transparent option colour means unset, so the panel keeps whatever colour it had.
    if (! options.backgroundColour.isTransparent())
        setColour (backgroundColourId, options.backgroundColour);

    if (! options.extraColour.isTransparent())
        setColour (extraColourId, options.extraColour);

    // Nested panels are re-applied before the FlexBox is rebuilt, because their flexItem is copied
    // below and must already reflect their new options.
    for (auto& item : items)
    {
        if (item.panel != nullptr)
        {
            auto nestedOptions = item.panel->options;
            nestedOptions.headerBackground = options.headerBackground;
            nestedOptions.separators = options.separators;
            item.panel->applyOptions (nestedOptions);
        }
    }

    for (auto& item : items)
    {
        if (item.panel != nullptr)
            addAndMakeVisible (*item.panel);

        if (item.component != nullptr)
            addAndMakeVisible (*item.component);
    }

    const auto row = flexPanelLayout::isRow (options.direction);
    std::vector<flexPanelLayout::ItemExtent> extents;
    flexBox.items.clearQuick();

    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto& item = items[i];
        juce::FlexItem flex;

        if (item.panel != nullptr)
        {
            flex = item.panel->flexItem;
            flex.alignSelf = juce::FlexItem::AlignSelf::autoAlign;
            flex.flexGrow = orInherited (item.panel->options.flexGrow, options.itemFlexGrow);
            flex.flexShrink = orInherited (item.panel->options.flexShrink, options.itemFlexShrink);
        }
        else if (item.component != nullptr)
        {
            const auto width = static_cast<float> (item.component->getWidth());
            const auto height = static_cast<float> (item.component->getHeight());

            flex = juce::FlexItem (*item.component);
            flex.flexGrow = options.itemFlexGrow;
            flex.flexShrink = options.itemFlexShrink;
            // A basis of 0 lets grow and shrink alone share out the space. The component's current
            // size is its minimum, and with limitItemsToSize also its maximum, so a 80 x 24 widget
            // then stays exactly 80 x 24.
            flex.flexBasis = 0.0f;
            flex.alignSelf = juce::FlexItem::AlignSelf::autoAlign;
            flex.minWidth = width;
            flex.minHeight = height;

            if (options.limitItemsToSize)
            {
                flex.maxWidth = width;
                flex.maxHeight = height;
            }
        }

        flex.margin = flexPanelLayout::itemMargin (item.margin, options.gap, row, withHeader, i, items.size());
        extents.push_back ({ flex.minWidth, flex.minHeight, flex.margin });
        flexBox.items.add (flex);
    }

    flexItem.alignSelf = juce::FlexItem::AlignSelf::autoAlign;

    // A nonzero fixedWidth or fixedHeight pins both sides. With only fixedWidth 200, the height,
    // minHeight and maxHeight all become 0.
    if (options.fixedWidth != 0 || options.fixedHeight != 0)
    {
        const auto width = static_cast<float> (options.fixedWidth);
        const auto height = static_cast<float> (options.fixedHeight);
        flexItem.width = flexItem.minWidth = flexItem.maxWidth = width;
        flexItem.height = flexItem.minHeight = flexItem.maxHeight = height;
    }
    else
    {
        const auto headerArea = withHeader ? std::optional<juce::Rectangle<int>> (getHeaderComponent().getBounds()) : std::nullopt;
        const auto minimum = flexPanelLayout::minimumSize (extents, row, headerArea, options.headerPosition, insetsOf (options));
        flexItem.minWidth = minimum.x;
        flexItem.minHeight = minimum.y;
    }
}

void FlexPanel::setItems (std::vector<Item> newItems, Options newOptions)
{
    // Detaches the old items' children before the vector is replaced, so that only the new items
    // are attached once applyOptions runs.
    for (auto& item : items)
    {
        if (item.panel != nullptr)
            removeChildComponent (item.panel.get());

        if (item.component != nullptr)
            removeChildComponent (item.component);
    }

    items = std::move (newItems);
    applyOptions (newOptions);
}

bool FlexPanel::hasHeader() const
{
    return titleLabel.getText().isNotEmpty() || header != nullptr;
}

// Recursive: true when this panel, or any panel nested at any depth, asks for a caption underline.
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

std::optional<juce::Rectangle<int>> FlexPanel::getHeaderBounds()
{
    if (! hasHeader())
        return std::nullopt;

    return getHeaderComponent().getBounds();
}

void FlexPanel::resized()
{
    // The header is moved before the items are laid out, because itemArea measures the space the
    // header leaves from its bounds after the move.
    if (const auto current = getHeaderBounds())
        if (const auto placed = flexPanelLayout::headerBounds (*current, options.headerPosition, getWidth(), getHeight(), insetsOf (options)))
            getHeaderComponent().setBounds (*placed);

    layoutItems();
}

void FlexPanel::layoutItems()
{
    const auto area = flexPanelLayout::itemArea (getWidth(), getHeight(), getHeaderBounds(), options.headerPosition, insetsOf (options));
    flexBox.performLayout (area.toFloat());
}

void FlexPanel::paint (juce::Graphics& g)
{
    auto& kitLookAndFeel = getTovikLookAndFeel (*this);

    if (options.headerBackground && options.captionUnderline)
        kitLookAndFeel.drawFlexPanelBackground (g, *this);

    // Separators need at least two items. Each item becomes its bounds plus two flags, whether it
    // is a panel and whether that panel draws an underline, and separatorLines chooses the lines
    // between neighbours.
    if (! options.separators || items.size() < 2)
        return;

    std::vector<flexPanelLayout::SeparatorItem> neighbours;
    neighbours.reserve (items.size());

    for (const auto& item : items)
    {
        if (item.panel != nullptr)
            neighbours.push_back ({ item.panel->getBounds().toFloat(), true, item.panel->needsCaptionUnderline() });
        else
            neighbours.push_back ({ item.component != nullptr ? item.component->getBounds().toFloat() : juce::Rectangle<float>(), false, false });
    }

    const auto colour = findKitColour (*this, separatorColourId, true);

    for (const auto& line : flexPanelLayout::separatorLines (neighbours, flexPanelLayout::isRow (options.direction)))
        kitLookAndFeel.drawFlexPanelSeparator (g, colour, line);
}

void FlexPanel::colourChanged()
{
    titleLabel.setColour (juce::Label::textColourId, findKitColour (*this, titleTextColourId, true));
    // Opaque only when a background colour is set on this panel itself and is fully opaque, and
    // the look-and-feel does not report the panel's background as transparent. Only then may JUCE
    // skip painting what lies behind.
    setOpaque (isColourSpecified (backgroundColourId) && findColour (backgroundColourId).isOpaque()
               && ! getTovikLookAndFeel (*this).isFlexPanelBackgroundTransparent (*this));
    repaint();
}

} // namespace tovik

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

namespace tovik::flexPanelLayout
{

// The numbers of the flex panel's layout, as pure functions so they can be checked on their own.

/** Where a panel's header sits: a strip at the top or a column at the left; other values leave it alone. */
enum HeaderPosition
{
    headerAtTop = 0,
    headerAtLeft = 1
};

[[nodiscard]] bool isRow (juce::FlexBox::Direction direction) noexcept;

/** An item's margin: its own margin plus the gap on the sides that face a neighbour in an unreversed direction. In
    a row the first item gets the gap on its right, the last on its left, every other one on both sides; in a column
    the same with bottom and top, and the first item also gets it on its top when the panel has a header. A lone
    item follows the first-item rule. So neighbours are twice the gap apart, unless the direction is reversed.
*/
[[nodiscard]] juce::FlexItem::Margin itemMargin (juce::FlexItem::Margin own, float gap, bool row, bool panelHasHeader,
                                                 size_t index, size_t count) noexcept;

/** What the minimum size of a panel is made of: each item's minimum size with its margin. */
struct ItemExtent
{
    float minWidth = 0.0f, minHeight = 0.0f;
    juce::FlexItem::Margin margin;
};

struct Insets
{
    int left = 0, right = 0, top = 0, bottom = 0;
};

/** A panel's minimum size from its content: along the main axis the sum, across it the largest, of the items'
    minimum sizes with their margins; a header adds its right edge (at the left) or its bottom edge (at the top);
    then the insets.
*/
[[nodiscard]] juce::Point<float> minimumSize (const std::vector<ItemExtent>& items, bool row,
                                              std::optional<juce::Rectangle<int>> header, int headerPosition,
                                              Insets insets) noexcept;

/** Where the header goes in a panel of the given size: at the left centred vertically (and horizontally when it
    is wider than the panel), or across the top below the top inset; nothing for another position.
*/
[[nodiscard]] std::optional<juce::Rectangle<int>> headerBounds (juce::Rectangle<int> header, int headerPosition,
                                                                int panelWidth, int panelHeight, Insets insets) noexcept;

/** The area the items are laid out in: the panel less the header's space and the insets, never negative. */
[[nodiscard]] juce::Rectangle<int> itemArea (int panelWidth, int panelHeight, std::optional<juce::Rectangle<int>> header,
                                             int headerPosition, Insets insets) noexcept;

/** A neighbour of a separator line: its bounds, whether it is a nested panel and whether that panel (or one
    nested in it) needs a caption underline.
*/
struct SeparatorItem
{
    juce::Rectangle<float> bounds;
    bool isPanel = false;
    bool needsCaptionUnderline = false;
};

/** The separator lines of a panel: one between each two neighbouring nested panels whose first needs a caption
    underline, half-way between them, along the first one's side.
*/
[[nodiscard]] std::vector<juce::Line<float>> separatorLines (const std::vector<SeparatorItem>& items, bool row);

} // namespace tovik::flexPanelLayout

/*
 * Works out the flex panel's layout numbers as pure functions of plain sizes: margins with gaps, a
 * minimum size from item extents, the header's rectangle, the area left for items, and the
 * separator lines between nested panels. minimumSize and itemArea take a header rectangle like the
 * one headerBounds returns and read its right or bottom edge, so any offset in front of the header
 * counts as part of the space it takes.
 */
#include "framework/ui/FlexPanelLayout.h"

namespace tovik::flexPanelLayout
{

bool isRow (juce::FlexBox::Direction direction) noexcept
{
    return direction == juce::FlexBox::Direction::row || direction == juce::FlexBox::Direction::rowReverse;
}

juce::FlexItem::Margin itemMargin (juce::FlexItem::Margin own, float gap, bool row, bool panelHasHeader, size_t index,
                                   size_t count) noexcept
{
    // These are references into the copy `own`, so adding to them changes the returned margin:
    // left and right in a row, top and bottom in a column.
    auto& before = row ? own.left : own.top;
    auto& after = row ? own.right : own.bottom;
    const auto first = index == 0;
    // With count 0 or 1, index 0 is both first and last; the first branch wins, so a lone item
    // gets the gap only after it. Example: gap 4 and three items in a row get extra left/right of
    // 0/4, 4/4 and 4/0.
    const auto last = index + 1 >= count;

    if (first)
    {
        after += gap;

        // In a column under a header, this also keeps the first item the gap away from the header.
        if (! row && panelHasHeader)
            before += gap;
    }
    else if (last)
    {
        before += gap;
    }
    else
    {
        before += gap;
        after += gap;
    }

    return own;
}

juce::Point<float> minimumSize (const std::vector<ItemExtent>& items, bool row, std::optional<juce::Rectangle<int>> header,
                                int headerPosition, Insets insets) noexcept
{
    float width = 0.0f, height = 0.0f;

    for (const auto& item : items)
    {
        // Margins count on both axes: along the main axis they add up with the items, and across
        // it they widen the largest item.
        const auto w = item.minWidth + item.margin.left + item.margin.right;
        const auto h = item.minHeight + item.margin.top + item.margin.bottom;

        if (row)
        {
            width += w;
            height = juce::jmax (height, h);
        }
        else
        {
            width = juce::jmax (width, w);
            height += h;
        }
    }

    if (header.has_value())
    {
        // The header's edge is used rather than its size, so its offset from the panel's side
        // counts too. Example: a top header at y 3 and 20 high adds 23.
        if (headerPosition == headerAtLeft)
            width += static_cast<float> (header->getRight());
        else if (headerPosition == headerAtTop)
            height += static_cast<float> (header->getBottom());
    }

    return { width + static_cast<float> (insets.left + insets.right), height + static_cast<float> (insets.top + insets.bottom) };
}

std::optional<juce::Rectangle<int>> headerBounds (juce::Rectangle<int> header, int headerPosition, int panelWidth,
                                                  int panelHeight, Insets insets) noexcept
{
    const auto hw = header.getWidth(), hh = header.getHeight();

    if (headerPosition == headerAtLeft)
        return juce::Rectangle<int> ((juce::jmin (panelWidth, hw) - hw) / 2 + insets.left, (panelHeight - hh) / 2, hw, hh);

    if (headerPosition == headerAtTop)
        return juce::Rectangle<int> (0, insets.top, panelWidth, juce::jmax (0, hh));

    return std::nullopt;
}

juce::Rectangle<int> itemArea (int panelWidth, int panelHeight, std::optional<juce::Rectangle<int>> header,
                               int headerPosition, Insets insets) noexcept
{
    int dx = 0, dy = 0;

    if (header.has_value())
    {
        if (headerPosition == headerAtLeft)
            dx = juce::jmin (panelWidth, header->getRight());
        else if (headerPosition == headerAtTop)
            dy = juce::jmin (panelHeight, header->getBottom());
    }

    // Clamping twice keeps each step from going negative. Example: width 50, dx 40 and left inset
    // 20 give 0, not -10, before the right inset is subtracted. The area then has width 0.
    return { dx + insets.left,
             dy + insets.top,
             juce::jmax (0, juce::jmax (0, panelWidth - dx - insets.left) - insets.right),
             juce::jmax (0, juce::jmax (0, panelHeight - dy - insets.top) - insets.bottom) };
}

std::vector<juce::Line<float>> separatorLines (const std::vector<SeparatorItem>& items, bool row)
{
    std::vector<juce::Line<float>> lines;

    for (size_t i = 1; i < items.size(); ++i)
    {
        const auto& a = items[i - 1];
        const auto& b = items[i];

        // Only two nested panels side by side get a line, and only if the first one needs a
        // caption underline; a widget between them means no line.
        if (! (a.isPanel && b.isPanel && a.needsCaptionUnderline))
            continue;

        if (row)
        {
            // The line sits midway across the space between them. Example: a's right edge at 100
            // and b's x at 110 put it at 105, as tall as a.
            const auto x = (a.bounds.getRight() + b.bounds.getX()) / 2.0f;
            lines.emplace_back (x, a.bounds.getY(), x, a.bounds.getBottom());
        }
        else
        {
            const auto y = (a.bounds.getBottom() + b.bounds.getY()) / 2.0f;
            lines.emplace_back (a.bounds.getX(), y, a.bounds.getRight(), y);
        }
    }

    return lines;
}

} // namespace tovik::flexPanelLayout

#include "framework/ui/FlexPanelLayout.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
namespace layout = tovik::flexPanelLayout;

using Margin = juce::FlexItem::Margin;

/** A margin by its sides in the order left, right, top, bottom (JUCE's constructor takes them as CSS does). */
Margin sides (float left, float right, float top, float bottom)
{
    Margin m;
    m.left = left;
    m.right = right;
    m.top = top;
    m.bottom = bottom;
    return m;
}

::testing::AssertionResult marginIs (const Margin& m, float left, float right, float top, float bottom)
{
    const std::equal_to<float> same;

    if (same (m.left, left) && same (m.right, right) && same (m.top, top) && same (m.bottom, bottom))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "margin (l r t b) is " << m.left << " " << m.right << " " << m.top << " " << m.bottom;
}

TEST (FlexPanelLayout, GapGoesOnTheSidesThatFaceANeighbour)
{
    struct Case
    {
        bool row, header;
        size_t index, count;
        float left, right, top, bottom;
    };

    const Case cases[] {
        // Row: first right, middle both, last left; a lone item follows the first-item rule.
        { true, false, 0, 3, 0, 2, 0, 0 },
        { true, false, 1, 3, 2, 2, 0, 0 },
        { true, false, 2, 3, 2, 0, 0, 0 },
        { true, false, 0, 1, 0, 2, 0, 0 },
        { true, true, 0, 2, 0, 2, 0, 0 }, // a header changes nothing in a row
        // Column: the same with bottom and top; under a header the first item also gets it on top.
        { false, false, 0, 3, 0, 0, 0, 2 },
        { false, false, 1, 3, 0, 0, 2, 2 },
        { false, false, 2, 3, 0, 0, 2, 0 },
        { false, true, 0, 3, 0, 0, 2, 2 },
        { false, true, 0, 1, 0, 0, 2, 2 },
        { false, true, 2, 3, 0, 0, 2, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << (c.row ? "row" : "column") << (c.header ? " with header" : "") << ", item "
                                           << c.index << " of " << c.count);
        EXPECT_TRUE (marginIs (layout::itemMargin ({}, 2.0f, c.row, c.header, c.index, c.count), c.left, c.right, c.top, c.bottom));
    }

    // The item's own margin comes first; the gap is added to it.
    EXPECT_TRUE (marginIs (layout::itemMargin (sides (1.0f, 2.0f, 3.0f, 4.0f), 0.5f, true, false, 1, 3), 1.5f, 2.5f, 3.0f, 4.0f));
    EXPECT_TRUE (marginIs (layout::itemMargin (sides (0.0f, -8.0f, 26.0f, 0.0f), 0.0f, false, false, 0, 3), 0.0f, -8.0f, 26.0f, 0.0f));
}

TEST (FlexPanelLayout, MinimumSizeSumsAlongTheAxisAndTakesTheLargestAcrossIt)
{
    // A row of three 40 x 30 widgets with gap 2 and no insets: 128 x 30, the outer edges without a gap.
    std::vector<layout::ItemExtent> row;

    for (size_t i = 0; i < 3; ++i)
        row.push_back ({ 40.0f, 30.0f, layout::itemMargin ({}, 2.0f, true, false, i, 3) });

    EXPECT_EQ (layout::minimumSize (row, true, std::nullopt, 0, {}), juce::Point<float> (128.0f, 30.0f));

    // The same items as a column, with margins that reach across the axis.
    std::vector<layout::ItemExtent> column { { 40.0f, 30.0f, sides (1.0f, 2.0f, 3.0f, 4.0f) }, { 60.0f, 10.0f, {} } };
    EXPECT_EQ (layout::minimumSize (column, false, std::nullopt, 0, {}), juce::Point<float> (60.0f, 47.0f));

    // A header at the top adds its bottom edge, one at the left its right edge; the insets come on top.
    const juce::Rectangle<int> header (2, 3, 50, 25);
    EXPECT_EQ (layout::minimumSize (row, true, header, 0, {}), juce::Point<float> (128.0f, 58.0f));
    EXPECT_EQ (layout::minimumSize (row, true, header, 1, {}), juce::Point<float> (180.0f, 30.0f));
    EXPECT_EQ (layout::minimumSize (row, true, header, 7, {}), juce::Point<float> (128.0f, 30.0f));
    EXPECT_EQ (layout::minimumSize (row, true, std::nullopt, 0, { 9, 9, 4, 1 }), juce::Point<float> (146.0f, 35.0f));
    EXPECT_EQ (layout::minimumSize ({}, false, std::nullopt, 0, {}), juce::Point<float> (0.0f, 0.0f));
}

TEST (FlexPanelLayout, HeaderAndItemAreaShareThePanel)
{
    const layout::Insets insets { 2, 3, 4, 5 };

    // At the top: the header spans the panel below the top inset; the items start below it (and the inset again).
    const auto top = layout::headerBounds ({ 7, 9, 40, 25 }, 0, 200, 100, insets);
    ASSERT_TRUE (top.has_value());
    EXPECT_EQ (*top, juce::Rectangle<int> (0, 4, 200, 25));
    EXPECT_EQ (layout::itemArea (200, 100, top, 0, insets), juce::Rectangle<int> (2, 33, 195, 62));

    // At the left: centred vertically (integer division), the items to its right.
    const auto left = layout::headerBounds ({ 0, 0, 40, 25 }, 1, 200, 100, insets);
    ASSERT_TRUE (left.has_value());
    EXPECT_EQ (*left, juce::Rectangle<int> (2, 37, 40, 25));
    EXPECT_EQ (layout::itemArea (200, 100, left, 1, insets), juce::Rectangle<int> (44, 4, 153, 91));

    // A left header wider than the panel is centred horizontally (negative x) and leaves the items no width.
    const auto wide = layout::headerBounds ({ 0, 0, 100, 20 }, 1, 60, 30, {});
    ASSERT_TRUE (wide.has_value());
    EXPECT_EQ (*wide, juce::Rectangle<int> (-20, 5, 100, 20));
    EXPECT_EQ (layout::itemArea (60, 30, wide, 1, {}).getWidth(), 0);

    // Another position leaves the header where it is and takes no space for it.
    EXPECT_FALSE (layout::headerBounds ({ 0, 0, 40, 25 }, 2, 200, 100, insets).has_value());
    EXPECT_EQ (layout::itemArea (200, 100, juce::Rectangle<int> (0, 0, 40, 25), 2, insets), juce::Rectangle<int> (2, 4, 195, 91));

    // No header; a panel smaller than its insets gives an empty area, never a negative one.
    EXPECT_EQ (layout::itemArea (200, 100, std::nullopt, 0, insets), juce::Rectangle<int> (2, 4, 195, 91));
    EXPECT_EQ (layout::itemArea (3, 6, std::nullopt, 0, insets), juce::Rectangle<int> (2, 4, 0, 0));
}

TEST (FlexPanelLayout, SeparatorsOnlyAfterAPanelThatNeedsACaptionUnderline)
{
    const juce::Rectangle<float> a (0, 10, 100, 50), b (112, 10, 80, 60), c (200, 10, 20, 20), d (230, 10, 40, 40);

    // Panels a (needs the underline), b (does not), widget c, panel d.
    const std::vector<layout::SeparatorItem> row { { a, true, true }, { b, true, false }, { c, false, false }, { d, true, true } };
    const auto lines = layout::separatorLines (row, true);
    ASSERT_EQ (lines.size(), 1u);
    EXPECT_EQ (lines[0], juce::Line<float> (106.0f, 10.0f, 106.0f, 60.0f)); // half-way, along a's height

    // A widget next to a panel never gets one, whichever side it is on.
    EXPECT_TRUE (layout::separatorLines ({ { a, true, true }, { c, false, false } }, true).empty());
    EXPECT_TRUE (layout::separatorLines ({ { c, false, true }, { d, true, true } }, true).empty());

    // In a column the line runs across, half-way between the two, along the first one's width.
    const juce::Rectangle<float> upper (5, 0, 100, 40), lower (5, 44, 90, 20);
    const auto across = layout::separatorLines ({ { upper, true, true }, { lower, true, true } }, false);
    ASSERT_EQ (across.size(), 1u);
    EXPECT_EQ (across[0], juce::Line<float> (5.0f, 42.0f, 105.0f, 42.0f));

    EXPECT_TRUE (layout::separatorLines ({ { a, true, true } }, true).empty());
}
} // namespace

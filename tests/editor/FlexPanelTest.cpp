// The kit's flex panel as a component: its item sizes, margins, header, fixed sizes, separators and colours, and
// a picture of a titled panel with nested panels.

#include "editor/EditorTest.h"
#include "framework/ui/ComponentProperties.h"
#include "framework/ui/FlexPanel.h"
#include "framework/ui/VerbLookAndFeel.h"
#include "support/KitProbe.h"

#include <memory>
#include <vector>

using tovik::KitProbe;

namespace
{
using sylvane::test::countPixelsNear;
using sylvane::test::EditorTest;
using tovik::FlexPanel;

/** A plain block of one colour, standing in for a widget of a given size. */
struct Block : public juce::Component
{
    Block (int width, int height, juce::Colour fill = juce::Colours::grey) : colour (fill) { setSize (width, height); }
    void paint (juce::Graphics& g) override { g.fillAll (colour); }
    juce::Colour colour;
};

FlexPanel::Options row (float gap = 0.0f)
{
    FlexPanel::Options options;
    options.gap = gap;
    return options;
}

FlexPanel::Options column (float gap = 0.0f)
{
    auto options = row (gap);
    options.direction = juce::FlexBox::Direction::column;
    return options;
}

std::shared_ptr<FlexPanel> panel (std::vector<FlexPanel::Item> items, const juce::String& title, FlexPanel::Options options)
{
    return std::make_shared<FlexPanel> (std::move (items), title, nullptr, options);
}

/** Every kit component lives under a look-and-feel of the family, which the editor makes JUCE's default. */
class FlexPanels : public EditorTest
{
protected:
    FlexPanels() { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
    ~FlexPanels() override { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    tovik::VerbLookAndFeel lookAndFeel;
};

TEST_F (FlexPanels, RowOfThreeWidgetsIsTheirSizeWithTwiceTheGapBetweenThem)
{
    Block a (40, 30), b (40, 30), c (40, 30);
    FlexPanel panel ({ { &a }, { &b }, { &c } }, {}, nullptr, row (2.0f));

    EXPECT_FLOAT_EQ (KitProbe::flexItem (panel).minWidth, 128.0f);
    EXPECT_FLOAT_EQ (KitProbe::flexItem (panel).minHeight, 30.0f);

    panel.setSize (128, 30);
    EXPECT_EQ (a.getBounds(), juce::Rectangle<int> (0, 0, 40, 30)); // no gap at the outer edges
    EXPECT_EQ (b.getBounds(), juce::Rectangle<int> (44, 0, 40, 30));
    EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (88, 0, 40, 30));
    EXPECT_EQ (a.getParentComponent(), &panel);
    EXPECT_TRUE (c.isVisible());

    // A lone widget takes the first item's gap on its right.
    Block lone (40, 30);
    FlexPanel single ({ { &lone } }, {}, nullptr, row (2.0f));
    const auto& margin = KitProbe::flexBox (single).items.getReference (0).margin;
    EXPECT_FLOAT_EQ (margin.right, 2.0f);
    EXPECT_FLOAT_EQ (margin.left, 0.0f);
    EXPECT_FLOAT_EQ (KitProbe::flexItem (single).minWidth, 42.0f);
}

TEST_F (FlexPanels, TitledColumnPutsTheGapBetweenTitleAndFirstItem)
{
    for (const bool titled : { true, false })
    {
        SCOPED_TRACE (titled ? "titled" : "untitled");
        Block a (50, 20), b (50, 20);
        FlexPanel panel ({ { &a }, { &b } }, titled ? "Mod" : "", nullptr, column (1.0f));
        ASSERT_EQ (panel.hasHeader(), titled);

        panel.setSize (80, 100);
        const auto titleBottom = titled ? panel.getTitleLabel().getBottom() : 0;
        EXPECT_EQ (a.getY(), titleBottom + (titled ? 1 : 0));
        EXPECT_EQ (b.getY(), a.getBottom() + 2);

        if (titled)
        {
            // The title strip spans the panel; the panel's minimum height holds it.
            EXPECT_EQ (panel.getTitleLabel().getBounds(), juce::Rectangle<int> (0, 0, 80, 25));
            EXPECT_FLOAT_EQ (KitProbe::flexItem (panel).minHeight, 25.0f + 1.0f + 20.0f + 2.0f + 20.0f);
            EXPECT_TRUE (panel.getTitleLabel().isVisible());
            EXPECT_EQ (panel.getTitleLabel().getParentComponent(), &panel);
        }
    }
}

TEST_F (FlexPanels, FixedSizeIsExactWhateverTheContent)
{
    Block big (300, 200), other (10, 10);
    FlexPanel::Options fixedOptions;
    fixedOptions.fixedWidth = 100;
    auto fixed = panel ({ { &big } }, "Fixed", fixedOptions);

    const auto& item = KitProbe::flexItem (*fixed);
    EXPECT_FLOAT_EQ (item.width, 100.0f);
    EXPECT_FLOAT_EQ (item.minWidth, 100.0f);
    EXPECT_FLOAT_EQ (item.maxWidth, 100.0f);
    EXPECT_FLOAT_EQ (item.height, 0.0f);
    EXPECT_FLOAT_EQ (item.minHeight, 0.0f);
    EXPECT_FLOAT_EQ (item.maxHeight, 0.0f);

    auto columnOptions = column();
    columnOptions.alignItems = juce::FlexBox::AlignItems::flexStart;
    FlexPanel parent ({ { nullptr, fixed }, { &other } }, {}, nullptr, columnOptions);
    parent.setSize (400, 300);
    EXPECT_EQ (fixed->getBounds(), juce::Rectangle<int> (0, 0, 100, 0));
    EXPECT_EQ (other.getY(), 0);
}

TEST_F (FlexPanels, NestedPanelsTakeTheirGrowAndTheParentsHeaderAndSeparatorSettings)
{
    Block a (30, 20), b (30, 20);
    auto inner = panel ({ { &a } }, {}, row());
    FlexPanel::Options growing;
    growing.flexGrow = 2.0f;
    auto grower = panel ({ { &b } }, {}, growing);

    auto outerOptions = row (3.0f);
    outerOptions.itemFlexGrow = 1.0f;
    outerOptions.headerBackground = true;
    outerOptions.separators = true;
    outerOptions.insetLeft = 5;
    FlexPanel outer ({ { nullptr, inner }, { nullptr, grower } }, {}, nullptr, outerOptions);

    EXPECT_TRUE (inner->getOptions().headerBackground);
    EXPECT_TRUE (inner->getOptions().separators);
    EXPECT_FLOAT_EQ (KitProbe::flexBox (outer).items.getReference (0).flexGrow, 1.0f); // -1 takes the parent's
    EXPECT_FLOAT_EQ (KitProbe::flexBox (outer).items.getReference (1).flexGrow, 2.0f);
    EXPECT_FLOAT_EQ (KitProbe::flexItem (outer).minWidth, 5.0f + 30.0f + 3.0f + 3.0f + 30.0f);

    outer.setSize (5 + 36 + 30 + 30, 20); // 30 pixels beyond the minimum, shared 1 : 2
    EXPECT_EQ (inner->getBounds(), juce::Rectangle<int> (5, 0, 40, 20));
    EXPECT_EQ (grower->getBounds(), juce::Rectangle<int> (51, 0, 50, 20));
}

TEST_F (FlexPanels, LeftHeaderWiderThanThePanelIsCentredAndLeavesNoRoom)
{
    Block item (20, 10);
    auto header = std::make_unique<Block> (100, 0);
    auto* headerComponent = header.get();
    FlexPanel::Options options;
    options.headerPosition = 1;
    FlexPanel panel ({ { &item } }, {}, std::move (header), options);
    ASSERT_TRUE (panel.hasHeader());
    EXPECT_EQ (&panel.getHeaderComponent(), headerComponent);
    EXPECT_EQ (headerComponent->getHeight(), 25); // the title font's height + 10
    headerComponent->setSize (100, 20);

    panel.setSize (60, 30);
    EXPECT_EQ (headerComponent->getBounds(), juce::Rectangle<int> (-20, 5, 100, 20));
    EXPECT_GE (item.getX(), 60); // the items' area starts at the panel's right edge
}

TEST_F (FlexPanels, ColoursAndItemsCanBeReplacedWithoutLosingWhatStays)
{
    Block a (10, 10), b (10, 10), c (10, 10);
    auto options = row();
    options.backgroundColour = juce::Colours::darkblue;
    FlexPanel panel ({ { &a }, { &b } }, {}, nullptr, options);
    EXPECT_EQ (panel.findColour (FlexPanel::backgroundColourId), juce::Colours::darkblue);
    EXPECT_TRUE (panel.isOpaque());

    // Options with a transparent background keep the colour set earlier.
    panel.applyOptions (row());
    EXPECT_EQ (panel.findColour (FlexPanel::backgroundColourId), juce::Colours::darkblue);

    // The old items leave before the new ones come: b, in both lists, stays a child.
    panel.setItems ({ { &b }, { &c } }, row (1.0f));
    EXPECT_EQ (a.getParentComponent(), nullptr);
    EXPECT_EQ (b.getParentComponent(), &panel);
    EXPECT_EQ (c.getParentComponent(), &panel);
    EXPECT_EQ (KitProbe::flexBox (panel).items.size(), 2);
    EXPECT_FLOAT_EQ (KitProbe::flexItem (panel).minWidth, 22.0f);
}

TEST_F (FlexPanels, SeparatorsStandOnlyAfterPanelsThatNeedACaptionUnderline)
{
    Block a (30, 40), b (30, 40), c (30, 40), d (30, 40);
    auto titled = column();
    titled.captionUnderline = true;
    auto underlined = panel ({ { &a } }, {}, titled);
    auto wrapper = panel ({ { nullptr, panel ({ { &b } }, {}, titled) } }, {}, row()); // needs it through its nested one
    auto plain = panel ({ { &c } }, {}, row());

    auto options = row (2.5f);
    options.separators = true;
    FlexPanel parent ({ { nullptr, underlined }, { nullptr, wrapper }, { nullptr, plain }, { &d } }, {}, nullptr, options);
    parent.setColour (FlexPanel::separatorColourId, juce::Colours::red);
    parent.setSize (200, 40);
    EXPECT_TRUE (wrapper->needsCaptionUnderline());
    EXPECT_FALSE (plain->needsCaptionUnderline());

    const auto image = sylvane::test::renderComponent (parent);
    const auto redIn = [&] (int x) { return countPixelsNear (image, { x, 0, 1, 40 }, juce::Colours::red, 40); };

    // Lines half-way in the 5-pixel gaps after the first and the second panel, none after the third (plain) or
    // before the widget.
    ASSERT_EQ (underlined->getRight(), 30);
    ASSERT_EQ (wrapper->getX(), 35);
    ASSERT_EQ (plain->getBounds(), juce::Rectangle<int> (70, 0, 30, 40));
    EXPECT_EQ (redIn (32), 40);
    EXPECT_EQ (redIn (67), 40);
    EXPECT_EQ (countPixelsNear (image, { 100, 0, 5, 40 }, juce::Colours::red, 100), 0);
    EXPECT_EQ (countPixelsNear (image, image.getBounds(), juce::Colours::red, 100), 80);
}

//==============================================================================
/** The editor's background behind a panel tree, so the picture looks as it would in the editor. */
struct Backdrop : public juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (findColour (juce::ResizableWindow::backgroundColourId)); }
};

TEST_F (FlexPanels, TitledPanelWithNestedPanelsDrawsTitlesUnderlinesAndItems)
{
    const auto accent = juce::Colour (0xff3f7fbf);
    const auto warm = juce::Colour (0xffbf7f3f);

    // Two sections as the editor builds them: "Loop" a titled column of two untitled rows, "Mod" a titled column.
    Block fbPol (27, 27, accent), fb (62, 92, warm), inf (27, 27, accent), predly (62, 45, warm), dly (62, 45, warm);
    Block rate (62, 92, accent), depth (62, 92, accent);

    auto section = column();
    section.captionUnderline = true;
    section.titleJustification = juce::Justification::left;
    section.titleBorder = { 0, 3, 1, 3 };

    auto feedbackRow = row (2.0f);
    feedbackRow.alignItems = juce::FlexBox::AlignItems::flexStart;
    feedbackRow.insetTop = 4;
    auto loop = panel ({ { nullptr, panel ({ { &fbPol }, { &fb }, { &inf } }, {}, feedbackRow) },
                         { nullptr, panel ({ { &predly }, { &dly } }, {}, row (1.5f)) } },
                       "Loop", section);

    auto modOptions = section;
    modOptions.gap = 0.5f;
    auto mod = panel ({ { &rate, {}, juce::FlexItem::Margin (4.0f, 0.0f, 4.0f, 0.0f) }, { &depth } }, "Mod", modOptions);

    auto sectionsRow = row (6.0f);
    sectionsRow.alignItems = juce::FlexBox::AlignItems::flexStart;
    sectionsRow.insetLeft = 9;
    sectionsRow.insetRight = 9;
    auto sections = panel ({ { nullptr, loop }, { nullptr, mod } }, {}, sectionsRow);

    auto mainOptions = column();
    mainOptions.headerBackground = true;
    FlexPanel mainPanel ({ { nullptr, sections } }, {}, nullptr, mainOptions);

    Backdrop backdrop;
    backdrop.addAndMakeVisible (mainPanel);
    backdrop.setLookAndFeel (&lookAndFeel); // as the editor applies a colour scheme: every panel takes its colours
    const auto minimum = KitProbe::flexItem (mainPanel);
    backdrop.setSize (static_cast<int> (minimum.minWidth), static_cast<int> (minimum.minHeight) + 10);
    mainPanel.setBounds (backdrop.getLocalBounds());
    mainPanel.layoutItems();

    const auto image = snapshot (backdrop, 2.0f);
    backdrop.setLookAndFeel (nullptr);
    const auto background = lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId);
    const auto inBackdrop = [&] (const juce::Component& c) { return backdrop.getLocalArea (&c, c.getLocalBounds()); };

    // The nested widgets are where the flex layout put them, each in its own colour.
    for (const auto* block : { &fbPol, &fb, &inf, &predly, &dly, &rate, &depth })
    {
        const auto area = inBackdrop (*block);
        ASSERT_FALSE (area.isEmpty());
        EXPECT_PIXEL_NEAR (image, area.getCentreX() * 2, area.getCentreY() * 2, block->colour, 2);
    }

    // Left to right: 9 inset, "Loop", 12 pixels (twice the gap of 6), "Mod".
    EXPECT_EQ (loop->getX(), 9);
    EXPECT_EQ (mod->getX(), loop->getRight() + 12);
    EXPECT_EQ (inBackdrop (fbPol).getX(), 9);
    EXPECT_EQ (inBackdrop (fb).getX(), inBackdrop (fbPol).getRight() + 4);

    // The titles are written in the title strips, and the caption underline runs under them, inset at both ends.
    for (auto* titled : { loop.get(), mod.get() })
    {
        const auto title = backdrop.getLocalArea (titled, titled->getTitleLabel().getBounds());
        const auto textColour = titled->getTitleLabel().findColour (juce::Label::textColourId);
        EXPECT_EQ (textColour, lookAndFeel.findColour (FlexPanel::titleTextColourId));
        EXPECT_GE (countPixelsNear (image, (title.withTrimmedBottom (8)) * 2, textColour, 90), 20) << titled->getTitleLabel().getText();

        const auto underlineY = title.getBottom() - 1 - 2;
        const auto underline = textColour.contrasting (0.1f);
        const auto x0 = title.getX() + 3;
        EXPECT_PIXEL_NEAR (image, (x0 + 10) * 2, underlineY * 2, underline, 40);
        EXPECT_PIXEL_NEAR (image, (x0 + 10) * 2, (underlineY - 2) * 2, background, 40);
        EXPECT_PIXEL_NEAR (image, (inBackdrop (*titled).getRight() - 2) * 2, underlineY * 2, background, 40);
    }
}
} // namespace

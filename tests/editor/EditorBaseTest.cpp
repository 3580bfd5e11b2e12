// The editor base: scaling the design-size content to the window, the stored window size, and JUCE's default
// look-and-feel with several editors open.

#include "editor/EditorTest.h"

#include "framework/ui/AudioProcessorEditorBase.h"
#include "framework/ui/FlexPanel.h"
#include "framework/ui/VerbLookAndFeel.h"
#include "processor/VerbAudioProcessor.h"

#include <limits>
#include <memory>

namespace
{
using sylvane::test::EditorTest;
using EditorBase = tovik::AudioProcessorEditorBase<tovik::VerbLookAndFeel>;

/** Gives a test the base's protected parts. */
struct OpenEditorBase : public EditorBase
{
    using EditorBase::EditorBase;
    using EditorBase::content;
    using EditorBase::editorLookAndFeel;
};

// Each test builds a fresh processor; its parameterManager width and height are the stored window
// size, which an editor reads when it is constructed and writes back when it resizes.
struct EditorBaseTest : public EditorTest
{
    // Writes the stored size straight into the parameter manager, so the next editor built opens
    // from it. No editor is told; the values only take effect at the next construction.
    void storeSize (int width, int height)
    {
        processor.parameterManager.width.setValue (width);
        processor.parameterManager.height.setValue (height);
    }

    // Packs the stored size with width as x and height as y, so each check compares it against
    // juce::Point (width, height).
    [[nodiscard]] juce::Point<int> storedSize() const
    {
        return { processor.parameterManager.width.get(), processor.parameterManager.height.get() };
    }

    VerbAudioProcessor processor;
};

TEST_F (EditorBaseTest, FirstOpeningIsAtTheDefaultSizeAndStoresIt)
{
    // A new processor stores 0 x 0, which the editor treats as no size. It opens at the 740 x 312
    // design size and stores that.
    ASSERT_EQ (storedSize(), juce::Point<int> (0, 0));
    OpenEditorBase editor (processor);

    EXPECT_EQ (editor.getWidth(), 740);
    EXPECT_EQ (editor.getHeight(), 312);
    EXPECT_EQ (storedSize(), juce::Point<int> (740, 312));
    EXPECT_EQ (editor.content.getBounds(), juce::Rectangle<int> (0, 0, 740, 312));
    EXPECT_TRUE (editor.content.isVisible());
    EXPECT_EQ (editor.content.getParentComponent(), &editor);
}

TEST_F (EditorBaseTest, ContentStaysAtDesignSizeAndIsScaledByWindowWidthOver740)
{
    OpenEditorBase editor (processor);

    struct Case
    {
        int width, height;
    };

    // On the aspect ratio (also as the constrainer rounds it), at both limits, and windows a host forced taller than
    // the ratio.
    for (const auto c : { Case { 740, 312 }, Case { 440, 186 }, Case { 1110, 468 }, Case { 1800, 759 },
                          Case { 740, 400 }, Case { 555, 234 }, Case { 949, 400 }, Case { 442, 186 }, Case { 500, 700 } })
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        editor.setSize (c.width, c.height);

        // The content keeps its 740 x 312 bounds and only its transform scales. For example, 1110
        // gives 1.5 and 440 gives about 0.595. Windows taller than the ratio, such as 740 x 400 or
        // 500 x 700, still scale by width: 1.0 and about 0.676.
        const auto scale = static_cast<float> (c.width) / 740.0f;
        EXPECT_EQ (editor.content.getBounds(), juce::Rectangle<int> (0, 0, 740, 312));
        EXPECT_EQ (editor.contentScaleForWidth (c.width), scale);
        EXPECT_EQ (editor.content.getTransform(), juce::AffineTransform::scale (scale));
        EXPECT_EQ (storedSize(), juce::Point<int> (c.width, c.height));

        // The content covers the window's width exactly, from the top.
        const auto inWindow = editor.content.getBoundsInParent();
        EXPECT_EQ (inWindow.getX(), 0);
        EXPECT_EQ (inWindow.getY(), 0);
        // The tolerance of one pixel allows for integer bounds after a fractional scale, as at 442
        // wide.
        EXPECT_NEAR (inWindow.getWidth(), c.width, 1);
    }
}

TEST_F (EditorBaseTest, DesignHeightFollowsTheDesignSizes)
{
    OpenEditorBase editor (processor);

    for (const auto width : { 1, 439, 440, 739, 740, 741, 1110, 1800, 5000 })
    {
        SCOPED_TRACE (width);
        // Off 740 the height is round(312 / 740 x width). For example, 440 gives 185.51, so 186;
        // 1800 gives 758.9, so 759; width 1 gives 0.42, so 0. At exactly 740 it is 312.
        const auto expected = width < 740 ? static_cast<int> (std::nearbyint (312.0f / 740.0f * static_cast<float> (width)))
                              : width > 740 ? static_cast<int> (std::nearbyint (312.0f / 740.0f * static_cast<float> (width)))
                                            : 312;
        EXPECT_EQ (editor.designHeightForWidth (width), expected);
    }

    EXPECT_EQ (editor.designHeightForWidth (1110), 468);
    EXPECT_EQ (editor.designHeightForWidth (440), 186);
    EXPECT_EQ (editor.designHeightForWidth (1800), 759);
}

TEST_F (EditorBaseTest, OpensAtAStoredSizeAndRefusesNonsense)
{
    const auto largest = std::numeric_limits<int>::max();

    struct Case
    {
        int storedWidth, storedHeight, expectedWidth, expectedHeight;
    };

    // Stored sizes beyond the resize limits (2000 x 843) or below them (300 x 100) are applied as
    // they are. A zero or negative side, or an absurdly large one, replaces both sides with the
    // 740 x 312 default, and that default is what gets stored.
    const Case cases[] {
        { 1110, 468, 1110, 468 },
        { 740, 294, 740, 294 },     // a tooltips-off height
        { 2000, 843, 2000, 843 },   // beyond the resize limits: a host forced it; applied as it was
        { 300, 100, 300, 100 },
        { 900, 0, 740, 312 },       // half a size is none
        { 0, 468, 740, 312 },
        { -1, -1, 740, 312 },
        { 740, -312, 740, 312 },
        { 99999, 468, 740, 312 },   // absurd: no display shows it
        { largest, largest, 740, 312 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.storedWidth) + " x " + juce::String (c.storedHeight));
        storeSize (c.storedWidth, c.storedHeight);

        OpenEditorBase editor (processor);
        EXPECT_EQ (editor.getWidth(), c.expectedWidth);
        EXPECT_EQ (editor.getHeight(), c.expectedHeight);
        EXPECT_EQ (storedSize(), juce::Point<int> (c.expectedWidth, c.expectedHeight));
        EXPECT_EQ (editor.content.getBounds(), juce::Rectangle<int> (0, 0, 740, 312));

        const auto transform = editor.content.getTransform();
        EXPECT_FALSE (transform.isSingularity());
        // mat00 is the horizontal scale of the transform. It must match what contentPlacementFor
        // gives for the opened size, whichever side that placement scales by.
        EXPECT_FLOAT_EQ (transform.mat00, editor.contentPlacementFor (c.expectedWidth, c.expectedHeight).scale);
    }
}

TEST_F (EditorBaseTest, AWindowShorterThanTheContentAtItsWidthScalesByHeightAndShowsAllOfIt)
{
    OpenEditorBase editor (processor);

    struct Case
    {
        int width, height;
        bool byHeight;
    };

    // Sizes a host that skips the size check hands over, beside sizes on the aspect ratio.
    const Case cases[] {
        { 1400, 420, true }, { 2000, 300, true }, { 1000, 312, true }, { 740, 311, true }, { 440, 100, true },
        { 500, 700, false }, { 300, 2000, false }, { 740, 312, false }, { 949, 400, false }, { 1800, 759, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        editor.setSize (c.width, c.height);

        const auto placement = editor.contentPlacementFor (c.width, c.height);
        // A window scales by height when it is shorter than the content would be at its width. For
        // example, 1400 x 420 would need 590.3 pixels scaling by width, so it scales by 420 / 312
        // ≈ 1.346. At 740 x 311 the 312-pixel content is one pixel too tall, so it scales by
        // height at about 0.997.
        const auto expectedScale = c.byHeight ? static_cast<float> (c.height) / 312.0f : static_cast<float> (c.width) / 740.0f;
        EXPECT_FLOAT_EQ (placement.scale, expectedScale);
        EXPECT_EQ (editor.content.getBounds().withZeroOrigin(), juce::Rectangle<int> (0, 0, 740, 312));

        // All four corners of the content inside the window; the content spans the scaling side.
        const auto shown = juce::Rectangle<float> (0.0f, 0.0f, 740.0f, 312.0f).transformedBy (editor.content.getTransform());
        EXPECT_GE (shown.getX(), 0.0f);
        EXPECT_GE (shown.getY(), 0.0f);
        // Half a pixel of slack absorbs float rounding in the transformed corners.
        EXPECT_LE (shown.getRight(), static_cast<float> (c.width) + 0.5f);
        EXPECT_LE (shown.getBottom(), static_cast<float> (c.height) + 0.5f);

        if (c.byHeight)
        {
            EXPECT_NEAR (shown.getHeight(), c.height, 0.01);
            // When scaling by height, the content is centred horizontally. At 1400 x 420 the shown
            // width is about 996.2, so x ≈ (1400 − 996.2) / 2 ≈ 201.9.
            EXPECT_NEAR (shown.getX(), (static_cast<float> (c.width) - shown.getWidth()) / 2.0f, 0.5) << "centred across";
        }
        else
        {
            EXPECT_NEAR (shown.getWidth(), c.width, 0.01);
            EXPECT_EQ (shown.getPosition(), juce::Point<float>()) << "at the top left";
        }

        EXPECT_EQ (storedSize(), juce::Point<int> (c.width, c.height)) << "the window's own size is stored";
    }
}

TEST_F (EditorBaseTest, AWindowWithoutAreaLeavesTheContentAndTheStoredSizeAlone)
{
    OpenEditorBase editor (processor);
    editor.setSize (1110, 468);

    for (const auto& size : { juce::Point<int> (0, 0), juce::Point<int> (0, 468), juce::Point<int> (1110, 0) })
    {
        SCOPED_TRACE (size.toString());
        editor.setSize (size.x, size.y);

        EXPECT_FALSE (editor.content.getTransform().isSingularity());
        // The 1110 x 468 size set above gave a scale of 1.5. A size with a zero side leaves that
        // transform and the stored size untouched, so the content never gets a singular transform.
        EXPECT_EQ (editor.content.getTransform(), juce::AffineTransform::scale (1.5f));
        EXPECT_EQ (editor.content.getBounds(), juce::Rectangle<int> (0, 0, 740, 312));
        EXPECT_EQ (storedSize(), juce::Point<int> (1110, 468));
    }
}

TEST_F (EditorBaseTest, ResizeLimitsAndAspectRatioAreTheHostsConstraints)
{
    OpenEditorBase editor (processor);
    // The constrainer carries what a resizing host is held to: 440 x 186 up to 1800 x 759, at a
    // fixed ratio of 740 / 312 ≈ 2.372.
    auto* constrainer = editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr);

    EXPECT_EQ (constrainer->getMinimumWidth(), 440);
    EXPECT_EQ (constrainer->getMinimumHeight(), 186);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1800);
    EXPECT_EQ (constrainer->getMaximumHeight(), 759);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 740.0 / 312.0);
    EXPECT_TRUE (editor.isResizable());
}

TEST_F (EditorBaseTest, TheEditorsLookAndFeelIsJucesDefaultWhileItLives)
{
    auto editor = std::make_unique<OpenEditorBase> (processor);
    // While it lives, the editor installs its own look-and-feel as JUCE's default. After the
    // editor is destroyed, the default must no longer be any TovikLookAndFeel.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &editor->editorLookAndFeel);
    EXPECT_EQ (&editor->getLookAndFeel(), &editor->editorLookAndFeel);

    editor.reset();
    EXPECT_EQ (dynamic_cast<tovik::TovikLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

TEST_F (EditorBaseTest, ClosingOneOfSeveralEditorsLeavesTheOthersOnTheKitsLookAndFeel)
{
    // Two plug-in instances in one host share JUCE's default look-and-feel.
    VerbAudioProcessor second;
    VerbAudioProcessor third;

    struct Order
    {
        const char* name;
        int closeFirst, closeSecond;
    };

    // Each order closes two of the three editors. Whatever the order, the default must then still
    // belong to an editor that is open, never to one already destroyed.
    for (const auto order : { Order { "newest first", 2, 1 }, Order { "oldest first", 0, 1 }, Order { "middle first", 1, 2 } })
    {
        SCOPED_TRACE (order.name);
        std::unique_ptr<OpenEditorBase> editors[3];
        editors[0] = std::make_unique<OpenEditorBase> (processor);
        editors[1] = std::make_unique<OpenEditorBase> (second);
        editors[2] = std::make_unique<OpenEditorBase> (third);

        const auto defaultIsOneOfTheOpenEditors = [&editors]
        {
            for (auto& editor : editors)
                if (editor != nullptr && &juce::LookAndFeel::getDefaultLookAndFeel() == &editor->editorLookAndFeel)
                    return true;

            return false;
        };

        editors[order.closeFirst].reset();
        EXPECT_TRUE (defaultIsOneOfTheOpenEditors());

        editors[order.closeSecond].reset();
        EXPECT_TRUE (defaultIsOneOfTheOpenEditors());

        // What a kit component without a parent meets (a panel built before it is added, its title font).
        tovik::FlexPanel loose ({}, "Title", nullptr, {});
        EXPECT_NE (&tovik::getTovikLookAndFeel (loose), &tovik::getFallbackLookAndFeel());

        for (auto& editor : editors)
            editor.reset();

        // Once every editor is closed, no kit look-and-feel is left installed as the default.
        EXPECT_EQ (dynamic_cast<tovik::TovikLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    }
}

TEST_F (EditorBaseTest, ANewerEditorTakesTheDefaultAndHandsItBackWhenItCloses)
{
    VerbAudioProcessor second;
    OpenEditorBase first (processor);
    {
        OpenEditorBase newer (second);
        // The most recently built editor takes over the default look-and-feel.
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &newer.editorLookAndFeel);
    }
    // When the newer editor goes out of scope, the default returns to the earlier editor, which is
    // still open.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &first.editorLookAndFeel);
}
} // namespace

// Proves the editor test layer itself on plain JUCE components: rendering at
// two scales, PNG output, pixel probes and assertion capture.

#include "editor/EditorTest.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest-spi.h>

#include <thread>

namespace
{
using sylvane::test::countPixelsNear;
using sylvane::test::EditorTest;
using sylvane::test::pixelNear;

const juce::Colour red (0xffd02020);
const juce::Colour blue (0xff2040c0);

/** Red everywhere, with a blue block at (10, 5, 20, 10). */
struct Blocks : public juce::Component
{
    Blocks() { setSize (40, 20); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (red);
        g.setColour (blue);
        g.fillRect (10, 5, 20, 10);
    }
};

using EditorLayer = EditorTest;

TEST_F (EditorLayer, FillsLandOnTheScaledPixels)
{
    Blocks blocks;

    for (const int scale : { 1, 2 })
    {
        SCOPED_TRACE ("scale " + std::to_string (scale));
        const auto image = snapshot (blocks, static_cast<float> (scale));

        ASSERT_EQ (image.getWidth(), 40 * scale);
        ASSERT_EQ (image.getHeight(), 20 * scale);

        // Logical position, and whether it lies in the blue block: the block's
        // edges are checked on both sides at each scale.
        struct Probe { int x, y; bool inBlock; };
        const Probe probes[] { { 20, 10, true }, { 10, 5, true }, { 29, 14, true },
                               { 9, 10, false }, { 30, 10, false }, { 20, 4, false }, { 20, 15, false },
                               { 0, 0, false }, { 39, 19, false } };

        for (const auto& p : probes)
        {
            // The last physical pixel of a logical one catches a block drawn at
            // logical size only.
            const auto colour = p.inBlock ? blue : red;
            EXPECT_PIXEL_NEAR (image, p.x * scale, p.y * scale, colour, 1);
            EXPECT_PIXEL_NEAR (image, p.x * scale + scale - 1, p.y * scale + scale - 1, colour, 1);
        }
    }
}

TEST_F (EditorLayer, TextButtonShowsItsFillAndItsLabel)
{
    // Grey keeps its colour through the look-and-feel's saturation change.
    const juce::Colour grey (0xff404040);
    juce::TextButton button ("OK");
    button.setColour (juce::TextButton::buttonColourId, grey);
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    button.setSize (100, 30);

    for (const int scale : { 1, 2 })
    {
        SCOPED_TRACE ("scale " + std::to_string (scale));
        const auto image = snapshot (button, static_cast<float> (scale));

        // Fill inside the rounded outline, at both ends of the label.
        EXPECT_PIXEL_NEAR (image, 10 * scale, 15 * scale, grey, 2);
        EXPECT_PIXEL_NEAR (image, 90 * scale, 15 * scale, grey, 2);

        // The label is drawn in the middle and nowhere near the ends; its glyph
        // shapes are left to FreeType.
        const auto ink = [&] (juce::Rectangle<int> logical)
        {
            return countPixelsNear (image, logical * scale, juce::Colours::white, 60);
        };

        EXPECT_GE (ink ({ 35, 5, 30, 20 }), 10 * scale * scale);
        EXPECT_EQ (ink ({ 4, 4, 20, 22 }), 0);
        EXPECT_EQ (ink ({ 76, 4, 20, 22 }), 0);
    }
}

TEST_F (EditorLayer, SnapshotIsWrittenAsPngInTheBuildTree)
{
    Blocks blocks;
    const auto image = snapshot (blocks, 2.0f);
    const auto file = sylvane::test::pngFolder().getChildFile (sylvane::test::currentTestName() + "-scale2.png");

    ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();
    const auto read = juce::ImageFileFormat::loadFrom (file);
    ASSERT_TRUE (read.isValid());
    EXPECT_EQ (read.getBounds(), image.getBounds());
    EXPECT_PIXEL_NEAR (read, 40, 20, blue, 0);
    EXPECT_PIXEL_NEAR (read, 10, 20, red, 0);
}

TEST_F (EditorLayer, PixelProbeReportsTheActualColour)
{
    Blocks blocks;
    const auto image = sylvane::test::renderComponent (blocks);

    EXPECT_TRUE (pixelNear (image, 20, 10, blue.withRotatedHue (0.001f), 3));

    const auto wrong = pixelNear (image, 20, 10, red, 3);
    EXPECT_FALSE (wrong);
    EXPECT_NE (std::string (wrong.message()).find ("pixel (20, 10) is FF2040C0"), std::string::npos) << wrong.message();

    const auto outside = pixelNear (image, 40, 0, red, 255);
    EXPECT_FALSE (outside);
    EXPECT_NE (std::string (outside.message()).find ("outside the 40x20 image"), std::string::npos) << outside.message();

    EXPECT_EQ (countPixelsNear (image, image.getBounds(), blue, 0), 20 * 10);
    EXPECT_EQ (countPixelsNear (image, { 35, 15, 10, 10 }, red, 0), 5 * 5);
}

TEST_F (EditorLayer, AssertionsInJuceAndInOurCodeAreCaught)
{
    // A relative path is a JUCE assertion inside juce_File.cpp.
    [[maybe_unused]] const juce::File relative ("not/absolute");
    const auto fromJuce = assertions.take();
    ASSERT_EQ (fromJuce.size(), 1u);
    EXPECT_TRUE (fromJuce[0].startsWith ("JUCE Assertion failure in juce_File.cpp:")) << fromJuce[0];

    jassertfalse;
    const auto fromUs = assertions.take();
    ASSERT_EQ (fromUs.size(), 1u);
    EXPECT_TRUE (fromUs[0].startsWith ("JUCE Assertion failure in EditorLayerTest.cpp:")) << fromUs[0];

    // One raised on another thread counts too.
    std::thread ([] { jassert (1 + 1 == 3); }).join();
    EXPECT_EQ (assertions.take().size(), 1u);
}

TEST_F (EditorLayer, AnAssertionLeftUntakenFailsTheTest)
{
    [[maybe_unused]] const juce::File relative ("not/absolute");

    // What TearDown does, caught here so the suite stays green.
    EXPECT_NONFATAL_FAILURE (assertions.failOnAssertions(), "JUCE Assertion failure in juce_File.cpp");
    EXPECT_TRUE (assertions.take().empty());
}

TEST_F (EditorLayer, HomeIsATemporaryFolderOfThisProcess)
{
    const juce::File home (sylvane::test::temporaryHome());
    EXPECT_TRUE (home.isDirectory());
    EXPECT_EQ (juce::File::getSpecialLocation (juce::File::userHomeDirectory), home);
    EXPECT_TRUE (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).isAChildOf (home));
}

} // namespace

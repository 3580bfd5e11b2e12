// The product's knob pictures and icon toggles as a user sees them: the six knob indicators drawn on a knob disc at
// default and extreme values in both colour schemes, and the editor's icon toggles in both schemes. Sheets of them
// go to the build folder; a few pixels are probed.

#include "editor/EditorTest.h"

#include "editor/VerbAudioProcessorEditor.h"
#include "processor/VerbAudioProcessor.h"
#include "resources/ProductConstants.h"
#include "resources/SharedConstants.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace
{
using sylvane::test::countPixelsNear;
using sylvane::test::EditorTest;
using sylvane::test::writePng;

struct Scheme
{
    const char* name;
    tovik::ColourScheme colours;
};

const Scheme schemes[] { { "light", tovik::ColourScheme::light() }, { "dark", tovik::ColourScheme::dark() } };

//==============================================================================
// A product knob's disc in a 62-pixel square cell, as the knob drawing lays it out: centre (31, 31),
// R = 30, disc radius r = R - 3.55.
constexpr int cellSize = 62;
const juce::Point<float> cellCentre { 31.0f, 31.0f };
constexpr float discRadius = 30.0f - 3.55f;

struct KnobLook
{
    const char* name;
    std::function<std::unique_ptr<tovik::VerbLookAndFeel>()> make;
    double minimum, maximum, interval;
    std::vector<double> values; // the extremes and the default
};

const std::vector<KnobLook>& knobLooks()
{
    static const std::vector<KnobLook> looks {
        { "Shape", [] { return std::make_unique<DiffusionSliderLookAndFeel>(); }, 0.0, 1.0, 0.0, { 0.0, 0.5, 1.0 } },
        { "Stages", [] { return std::make_unique<StagesSliderLookAndFeel>(); }, 1.0, 24.0, 1.0, { 1.0, 24.0, 12.0 } },
        { "Feedback", [] { return std::make_unique<FeedbackSliderLookAndFeel>(); }, 0.0, 1.0, 0.0, { 0.0, 1.0, 0.5 } },
        { "Mix", [] { return std::make_unique<MixSliderLookAndFeel>(); }, 0.0, 1.0, 0.0, { 0.0, 0.5, 1.0, 0.25 } },
        { "ModRate", [] { return std::make_unique<ModRateSliderLookAndFeel>(); }, 0.1, 10.0, 0.0, { 0.1, 1.0, 10.0 } },
        { "ModDepth", [] { return std::make_unique<ModDepthSliderLookAndFeel>(); }, 0.0, 3.0, 0.0, { 0.0, 0.5, 3.0 } },
    };
    return looks;
}

/** One knob cell: the scheme's background, the disc in the slider background, the look's indicator in the thumb
    colour on top, drawn at the given scale (2 stands for a high-density display).
*/
juce::Image drawIndicator (tovik::VerbLookAndFeel& look, const KnobLook& knob, double value, float scale)
{
    juce::Slider slider;
    slider.setRange (knob.minimum, knob.maximum, knob.interval);
    slider.setValue (value, juce::dontSendNotification);

    const auto size = juce::roundToInt (cellSize * scale);
    juce::Image image (juce::Image::RGB, size, size, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.fillAll (look.colourScheme.background);
    g.setColour (look.findColour (juce::Slider::backgroundColourId));
    g.fillEllipse (juce::Rectangle<float> (2.0f * discRadius, 2.0f * discRadius).withCentre (cellCentre));
    look.drawRotaryIndicator (g, slider, look.findColour (juce::Slider::thumbColourId), cellCentre, discRadius, 0.0f,
                              0.0f, 1.1f);
    return image;
}

/** Pixels of the area at least `level` of the way from the ground colour to the ink colour. */
int countInk (const juce::Image& image, juce::Rectangle<int> area, juce::Colour ground, juce::Colour inkColour, float level)
{
    const auto distance = [] (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
    };
    const auto full = static_cast<float> (distance (ground, inkColour));
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (static_cast<float> (distance (image.getPixelAt (x, y), ground)) >= level * full)
                ++count;

    return count;
}

class ProductLookSnapshots : public EditorTest
{
};

TEST_F (ProductLookSnapshots, KnobIndicatorsAtDefaultAndExtremeValuesInBothSchemes)
{
    for (const auto& scheme : schemes)
    {
        SCOPED_TRACE (scheme.name);
        const auto& s = scheme.colours;

        for (const auto scale : { 1.0f, 2.0f })
        {
            SCOPED_TRACE (scale);
            const auto cell = juce::roundToInt (cellSize * scale);
            juce::Image sheet (juce::Image::RGB, 4 * cell, static_cast<int> (knobLooks().size()) * cell, true);
            juce::Graphics sheetGraphics (sheet);
            sheetGraphics.fillAll (s.background);
            std::map<juce::String, juce::Image> cells;
            int row = 0;

            for (const auto& knob : knobLooks())
            {
                auto look = knob.make();
                look->colourScheme = s;
                look->applyColourScheme();
                int column = 0;

                for (const auto value : knob.values)
                {
                    const auto image = drawIndicator (*look, knob, value, scale);
                    sheetGraphics.drawImageAt (image, column++ * cell, row * cell);
                    cells[juce::String (knob.name) + " " + juce::String (value)] = image;
                }

                ++row;
            }

            writePng (sheet, sylvane::test::currentTestName() + "-" + scheme.name + (scale > 1.0f ? "-scale2" : ""));

            if (scale > 1.0f)
                continue;

            // Ink: pixels on the disc at least `level` of the way from the disc colour to the thumb colour (anti-aliased
            // strokes 1 pixel wide cover two pixels by halves). Every probed area lies on the disc.
            const auto ink = [&s, &cells] (const juce::String& name, juce::Rectangle<int> area, float level = 0.3f)
            {
                return countInk (cells.at (name), area, s.sliderBackground, s.sliderThumb, level);
            };
            const auto at = [] (float x, float y, int half = 1)
            {
                return juce::Rectangle<int> (juce::roundToInt (x) - half, juce::roundToInt (y) - half, 2 * half + 1, 2 * half + 1);
            };
            const auto r = discRadius;

            EXPECT_PIXEL_NEAR (cells.at ("Shape 0"), 31, 48, s.sliderBackground, 2); // inside the disc, off the picture
            EXPECT_PIXEL_NEAR (cells.at ("Shape 0"), 1, 1, s.background, 2);

            // Shape 0: only bar 1 (x = 31 - 0.4r + 0.8r / 6), full height; shape 1: only bar 0 (x = 31 - 0.4r).
            const auto bar0 = juce::Rectangle<int> (juce::roundToInt (31 - 0.4f * r) - 1, 25, 2, 12);
            const auto bar1 = bar0.translated (juce::roundToInt (0.8f * r / 6.0f), 0);
            EXPECT_GT (ink ("Shape 0", bar1), 8);
            EXPECT_EQ (ink ("Shape 0", bar0), 0);
            EXPECT_GT (ink ("Shape 1", bar0), 8);
            EXPECT_EQ (ink ("Shape 1", bar1), 0);

            // Stages: the first dot large at either end, the last (row 4, column 3) only at 24.
            const auto firstDot = at (31 - 0.36f * r, 31 - 0.36f * r);
            const auto lastDot = at (31 - 0.36f * r + 3 * 0.18f * r, 31 - 0.36f * r + 4 * 0.18f * r);
            const auto grid = juce::Rectangle<int> (juce::roundToInt (0.9f * r), juce::roundToInt (0.9f * r)).withCentre ({ 31, 31 });
            EXPECT_GT (ink ("Stages 1", firstDot, 0.6f), 0);
            EXPECT_EQ (ink ("Stages 1", lastDot, 0.6f), 0); // small dots never cover a pixel even half
            EXPECT_GT (ink ("Stages 1", lastDot, 0.1f), 0);
            EXPECT_GT (ink ("Stages 24", lastDot, 0.6f), 0);
            EXPECT_GE (ink ("Stages 24", grid, 0.6f), 24);
            EXPECT_LE (ink ("Stages 1", grid, 0.6f), 4);

            // Feedback: the centre dot always, the outer ring (radius 0.75 + 0.6r) only with feedback.
            EXPECT_GT (ink ("Feedback 0", at (31, 31)), 0);
            EXPECT_EQ (ink ("Feedback 0", at (31 + 0.75f + 0.6f * r, 31)), 0);
            EXPECT_GT (ink ("Feedback 1", at (31 + 0.75f + 0.6f * r, 31)), 0);

            // Mix: 1-pixel outlines of half discs of radius 0.5r; 0 shows the dry (left) half only.
            const auto leftArc = at (30 - 0.5f * r + 0.5f, 31, 1);
            const auto rightArc = at (32 + 0.5f * r - 0.5f, 31, 1);
            EXPECT_GT (ink ("Mix 0", leftArc), 0);
            EXPECT_EQ (ink ("Mix 0", rightArc), 0);
            EXPECT_EQ (ink ("Mix 0", at (30 - 0.25f * r, 31 - 0.2f * r)), 0); // the inner piece is cut out
            EXPECT_GT (ink ("Mix 1", rightArc), 0);
            EXPECT_EQ (ink ("Mix 1", leftArc), 0);
            EXPECT_GT (ink ("Mix 0.5", leftArc), 0);
            EXPECT_GT (ink ("Mix 0.5", rightArc), 0);
            // 0.25: the wet quarter runs from twelve to three o'clock, nothing below three.
            EXPECT_GT (ink ("Mix 0.25", at (32 + 0.35f * r, 31 - 0.35f * r)), 0);
            EXPECT_EQ (ink ("Mix 0.25", at (32 + 0.3f * r, 31 + 0.3f * r)), 0);

            // Mod Rate: the crest at the centre, 0.3 hw (about 0.3r) above it.
            EXPECT_GT (ink ("ModRate 1", at (31, 31 - 0.3f * r)), 0);
            EXPECT_GT (ink ("ModRate 10", at (31, 31 - 0.3f * r)), 0);

            // Mod Depth: the plain ring at 0.47r; at 3 the ripples reach beyond it.
            EXPECT_GT (ink ("ModDepth 0", at (31, 31 - 0.47f * r)), 0);
            EXPECT_EQ (ink ("ModDepth 0", at (31, 31)), 0);
            const auto outsidePlainRing = [&] (const juce::String& name)
            {
                int count = 0;

                for (int y = 0; y < cellSize; ++y)
                {
                    for (int x = 0; x < cellSize; ++x)
                    {
                        const auto distance = juce::Point<float> (static_cast<float> (x) + 0.5f, static_cast<float> (y) + 0.5f).getDistanceFrom (cellCentre);

                        if (distance > 0.47f * r + 2.0f && distance < r - 2.0f)
                            count += ink (name, { x, y, 1, 1 });
                    }
                }

                return count;
            };
            EXPECT_EQ (outsidePlainRing ("ModDepth 0"), 0);
            EXPECT_GT (outsidePlainRing ("ModDepth 3"), 20);
        }
    }
}

TEST_F (ProductLookSnapshots, AnUnattachedModRateKnobDrawsAFlatLine)
{
    // An unattached slider reads 0: the indicator must come back (the wave's doubling once never ended) and show
    // no modulation.
    const auto s = tovik::ColourScheme::dark();
    ModRateSliderLookAndFeel look;
    look.colourScheme = s;
    look.applyColourScheme();
    const KnobLook knob { "ModRate", {}, 0.0, 10.0, 0.0, {} };
    const auto image = drawIndicator (look, knob, 0.0, 1.0f);
    writePng (image, sylvane::test::currentTestName());

    // Across the disc (31 - r to 31 + r) on the rows at the centre, nothing above or below them.
    const auto ground = s.sliderBackground;
    EXPECT_EQ (countInk (image, { 6, 30, 50, 2 }, ground, s.sliderThumb, 0.3f), 100);
    EXPECT_EQ (countInk (image, { 12, 12, 38, 17 }, ground, s.sliderThumb, 0.1f), 0);
    EXPECT_EQ (countInk (image, { 12, 33, 38, 17 }, ground, s.sliderThumb, 0.1f), 0);
}

//==============================================================================
/** The darkest pixel of the area: the colour of a glyph's fully covered pixels on a lighter ground. */
juce::Colour darkest (const juce::Image& image, juce::Rectangle<int> area)
{
    auto result = juce::Colours::white;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getPerceivedBrightness() < result.getPerceivedBrightness())
                result = image.getPixelAt (x, y);

    return result;
}

/** A single icon toggle on a plain background, for its glyph colours. */
struct ToggleStage : public juce::Component
{
    ToggleStage (tovik::VerbLookAndFeel& look, const tovik::ColourScheme& scheme)
        : background (scheme.background)
    {
        look.colourScheme = scheme;
        look.applyColourScheme();
        button.setLookAndFeel (&look);
        button.setButtonText (tovik::freezeIcon);
        button.setBounds (10, 10, 27, 27);
        addAndMakeVisible (button);
        setSize (47, 47);
    }

    ~ToggleStage() override { button.setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override { g.fillAll (background); }

    juce::Colour background;
    juce::TextButton button;
};

TEST_F (ProductLookSnapshots, ToggleGlyphsAtHalfAlphaWhenDisabledAndShadedOnHover)
{
    const auto s = tovik::ColourScheme::light();
    const juce::Rectangle<int> glyphArea { 12, 14, 23, 19 };

    {
        SCOPED_TRACE ("icon toggle");
        IconButtonLookAndFeel look;
        ToggleStage stage (look, s);
        const auto enabled = snapshot (stage, 1.0f, "-icon-enabled");
        EXPECT_GT (countPixelsNear (enabled, glyphArea, s.controlText, 8), 10);

        stage.button.setToggleState (true, juce::dontSendNotification);
        const auto on = snapshot (stage, 1.0f, "-icon-on");
        EXPECT_GT (countPixelsNear (on, glyphArea, s.controlTextOn, 8), 10);

        stage.button.setToggleState (false, juce::dontSendNotification);
        stage.setEnabled (false); // a disabled parent disables the toggle too
        const auto disabled = snapshot (stage, 1.0f, "-icon-disabled");
        // The glyph at half alpha over the background, which the disabled fill lets through.
        const auto halfOverFill = s.background.overlaidWith (s.controlBackground.withMultipliedAlpha (0.4f))
                                      .overlaidWith (s.controlText.withAlpha (static_cast<juce::uint8> (128)));
        const auto glyph = darkest (disabled, glyphArea);
        EXPECT_LE (std::abs (glyph.getRed() - halfOverFill.getRed()) + std::abs (glyph.getBlue() - halfOverFill.getBlue()), 6)
            << glyph.toDisplayString (true) << " instead of " << halfOverFill.toDisplayString (true);
        EXPECT_EQ (countPixelsNear (disabled, glyphArea, s.controlText, 8), 0);
    }
    {
        SCOPED_TRACE ("borderless toggle");
        BorderlessIconButtonLookAndFeel look;
        ToggleStage stage (look, s);
        const auto plain = snapshot (stage, 1.0f, "-borderless");
        EXPECT_PIXEL_NEAR (plain, 11, 11, s.background, 0); // no background, no outline
        EXPECT_GT (countPixelsNear (plain, glyphArea, s.controlText, 1), 10);

        // Hovered: the dark glyph a little darker.
        juce::Image hovered (juce::Image::RGB, 27, 27, true);
        {
            juce::Graphics g (hovered);
            g.fillAll (s.background);
            look.drawButtonText (g, stage.button, true, false);
        }
        writePng (hovered, sylvane::test::currentTestName() + "-borderless-hover");
        const auto shaded = s.controlText.withMultipliedLightness (0.95f);
        ASSERT_NE (shaded, s.controlText);
        EXPECT_EQ (darkest (hovered, hovered.getBounds()), shaded);
        EXPECT_EQ (darkest (plain, glyphArea), s.controlText);
    }
}

//==============================================================================
struct ProductLookEditorToggles : public EditorTest
{
    ProductLookEditorToggles()
    {
        processor.parameterManager.tooltips.setValue (true, nullptr);
    }

    juce::Component* widget (VerbAudioProcessorEditor& editor, const juce::String& identifier)
    {
        for (auto& entry : processor.parameterManager.getParameterSet<ParameterSet>().group.entries)
            if (entry.parameter != nullptr && entry.parameter->identifier == identifier)
                return editor.widgetOf (*entry.parameter);

        return nullptr;
    }

    VerbAudioProcessor processor;
};

TEST_F (ProductLookEditorToggles, IconTogglesShowTheirGlyphsInBothSchemes)
{
    const char* const parameterToggles[] { "sizeLink", "fbPol", "xFb", "inf", "freeze", "dlySync", "dlyLink" };

    for (const auto& scheme : schemes)
    {
        SCOPED_TRACE (scheme.name);
        const auto& s = scheme.colours;
        processor.parameterManager.scheme.setValue (juce::String (scheme.name) == "dark", nullptr);
        auto editor = std::make_unique<VerbAudioProcessorEditor> (processor);
        const auto image = snapshot (*editor, 1.0f, juce::String ("-") + scheme.name);

        struct Toggle
        {
            juce::String name;
            juce::Button* button;
            juce::Colour glyph;
            bool borderless;
        };

        std::vector<Toggle> toggles;

        for (const auto* identifier : parameterToggles)
        {
            auto* button = dynamic_cast<juce::Button*> (widget (*editor, identifier));
            ASSERT_NE (button, nullptr) << identifier;
            toggles.push_back ({ identifier, button, button->getToggleState() ? s.controlTextOn : s.controlText, false });
        }

        auto* mixLock = dynamic_cast<juce::Button*> (widget (*editor, "mixLock"));
        ASSERT_NE (mixLock, nullptr);
        ASSERT_FALSE (mixLock->getToggleState());
        toggles.push_back ({ "mixLock", mixLock, s.controlText, false });

        // The scheme toggle is on in the dark scheme and shows the control text then; the tooltip toggle is on.
        auto* schemeToggle = editor->getSchemeToggle();
        auto* tooltipsToggle = editor->getTooltipsToggle();
        ASSERT_NE (schemeToggle, nullptr);
        ASSERT_NE (tooltipsToggle, nullptr);
        toggles.push_back ({ "scheme", schemeToggle, s.controlText, true });
        toggles.push_back ({ "tooltips", tooltipsToggle, s.accentSecondary, true });

        // A strip of all ten toggles, three times enlarged, for a person to look at.
        constexpr int zoom = 3, cell = 35;
        juce::Image strip (juce::Image::RGB, static_cast<int> (toggles.size()) * cell * zoom, cell * zoom, true);
        juce::Graphics stripGraphics (strip);
        stripGraphics.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        int column = 0;

        for (const auto& toggle : toggles)
        {
            SCOPED_TRACE (toggle.name);
            const auto bounds = editor->getLocalArea (toggle.button, toggle.button->getLocalBounds());
            const auto area = iconButtons::textArea (bounds.getWidth(), bounds.getHeight(), toggle.borderless)
                                  .translated (bounds.getX(), bounds.getY());
            const auto clip = image.getClippedImage (bounds.withSizeKeepingCentre (cell, cell));
            stripGraphics.drawImage (clip, column++ * cell * zoom, 0, cell * zoom, cell * zoom, 0, 0, clip.getWidth(), clip.getHeight());

            EXPECT_GT (countPixelsNear (image, area, toggle.glyph, 30), 6);
        }

        writePng (strip, sylvane::test::currentTestName() + "-strip-" + scheme.name);

        // The borderless toggles and Mix Lock draw no box: their corners show what lies behind them.
        for (auto* button : { static_cast<juce::Component*> (schemeToggle), static_cast<juce::Component*> (tooltipsToggle) })
        {
            const auto bounds = editor->getLocalArea (button, button->getLocalBounds());
            EXPECT_PIXEL_NEAR (image, bounds.getX() + 1, bounds.getY() + 1, s.background, 2);
            EXPECT_PIXEL_NEAR (image, bounds.getRight() - 2, bounds.getBottom() - 2, s.background, 2);
        }

        auto lockBounds = editor->getLocalArea (mixLock, mixLock->getLocalBounds());
        EXPECT_EQ (countPixelsNear (image, lockBounds.removeFromRight (3), s.controlBackground, 2), 0);
    }
}

TEST_F (ProductLookEditorToggles, TheTooltipToggleOffShowsTheControlText)
{
    for (const auto& scheme : schemes)
    {
        SCOPED_TRACE (scheme.name);
        const auto& s = scheme.colours;
        processor.parameterManager.scheme.setValue (juce::String (scheme.name) == "dark", nullptr);
        processor.parameterManager.tooltips.setValue (false, nullptr);
        auto editor = std::make_unique<VerbAudioProcessorEditor> (processor);
        const auto image = snapshot (*editor, 1.0f, juce::String ("-") + scheme.name);

        auto* toggle = editor->getTooltipsToggle();
        ASSERT_NE (toggle, nullptr);
        EXPECT_FALSE (toggle->getToggleState());
        const auto bounds = editor->getLocalArea (toggle, toggle->getLocalBounds());
        const auto area = iconButtons::textArea (bounds.getWidth(), bounds.getHeight(), true).translated (bounds.getX(), bounds.getY());
        EXPECT_GT (countPixelsNear (image, area, s.controlText, 30), 6);
        EXPECT_EQ (countPixelsNear (image, area, s.accentSecondary, 30), 0);
    }
}

} // namespace

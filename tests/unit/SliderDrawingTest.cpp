// The kit's slider drawing: knob radii and arcs, the box slider's value band, hover shade and tint, the linear bar,
// the corner brackets and the layouts of a labelled slider. Numbers through the pure geometry, pictures by a few
// pixels of a knob painted into an image.

#include "framework/ui/ColourIds.h"
#include "framework/ui/ColourScheme.h"
#include "framework/ui/Labeled.h"
#include "framework/ui/SliderGeometry.h"
#include "framework/ui/VerbLookAndFeel.h"
#include "resources/SharedConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace geometry = tovik::sliderGeometry;

namespace
{
constexpr float tolerance = 1.0e-4f;

void expectPoint (juce::Point<float> actual, juce::Point<float> expected)
{
    EXPECT_NEAR (actual.x, expected.x, tolerance) << "x of " << actual.toString() << " vs " << expected.toString();
    EXPECT_NEAR (actual.y, expected.y, tolerance) << "y of " << actual.toString() << " vs " << expected.toString();
}

void expectPoints (const std::vector<juce::Point<float>>& actual, const std::vector<juce::Point<float>>& expected)
{
    ASSERT_EQ (actual.size(), expected.size());

    for (size_t i = 0; i < actual.size(); ++i)
    {
        SCOPED_TRACE ("point " + std::to_string (i));
        expectPoint (actual[i], expected[i]);
    }
}

void expectRect (juce::Rectangle<float> actual, juce::Rectangle<float> expected)
{
    EXPECT_NEAR (actual.getX(), expected.getX(), tolerance) << actual.toString();
    EXPECT_NEAR (actual.getY(), expected.getY(), tolerance) << actual.toString();
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), tolerance) << actual.toString();
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), tolerance) << actual.toString();
}

const juce::Colour valueColour (0xff00ff00); // a fill no scheme uses, so its pixels are the value arc's or band's

/** Whether the pixel shows the colour, alone, over at least some 40 % of its area. */
bool shows (const juce::Image& image, int x, int y, juce::Colour colour)
{
    const auto c = image.getPixelAt (x, y);
    return std::abs (c.getRed() - colour.getRed()) <= 8 && std::abs (c.getGreen() - colour.getGreen()) <= 8
        && std::abs (c.getBlue() - colour.getBlue()) <= 8 && c.getAlpha() >= 100;
}

/** Counts the pixels of the image that show the colour. */
int countPixels (const juce::Image& image, juce::Colour colour)
{
    int count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (shows (image, x, y, colour))
                ++count;

    return count;
}

/** Paints a rotary slider's drawing alone over its whole size, as JUCE would call it. */
juce::Image paintRotary (juce::LookAndFeel& lookAndFeel, juce::Slider& slider)
{
    juce::Image image (juce::Image::ARGB, slider.getWidth(), slider.getHeight(), true);
    juce::Graphics g (image);
    const auto rotary = slider.getRotaryParameters();
    lookAndFeel.drawRotarySlider (g, 0, 0, slider.getWidth(), slider.getHeight(),
                                  static_cast<float> (slider.valueToProportionOfLength (slider.getValue())),
                                  rotary.startAngleRadians, rotary.endAngleRadians, slider);
    return image;
}

/** A kit slider on a look-and-feel that it leaves before the look-and-feel goes. */
struct SliderOn
{
    SliderOn (juce::LookAndFeel& lookAndFeel, int width, int height)
    {
        slider.setLookAndFeel (&lookAndFeel);
        slider.setSize (width, height);
    }

    ~SliderOn() { slider.setLookAndFeel (nullptr); }

    tovik::Slider slider;
};
} // namespace

//==============================================================================
TEST (SliderGeometry, KnobRadiiAtTheWorkedSizes)
{
    // 50 x 50: one pixel in from every edge leaves 48.
    const auto frame = geometry::knobFrame (0, 0, 50, 50);
    expectPoint (frame.centre, { 25.0f, 25.0f });
    EXPECT_FLOAT_EQ (frame.radius, 24.0f);

    // The kit's knob.
    EXPECT_FLOAT_EQ (geometry::kitKnobTrackRadius (frame.radius), 23.0f);
    EXPECT_FLOAT_EQ (geometry::kitKnobDiscRadius (23.0f), 18.4f);
    expectRect (geometry::kitKnobPointer (23.0f), { -0.6f, -0.85f * 18.4f, 1.2f, 0.6f * 18.4f });

    // The product's knob: ring, value arc and end marks.
    EXPECT_NEAR (geometry::productKnobRadius (frame.radius), 20.45f, tolerance);
    EXPECT_NEAR (geometry::productValueArcRadius (frame.radius), 22.5f, tolerance);
    expectRect (geometry::productKnobIndicator (20.45f, 1.1f), { -0.55f, -0.85f * 20.45f, 1.1f, 0.4f * 20.45f });

    const auto marks = geometry::productKnobEndMarks (frame.centre, 20.45f);

    for (const auto& mark : marks)
    {
        EXPECT_NEAR (mark.getStart().getDistanceFrom (frame.centre), 20.45f, 1.0e-3f);
        EXPECT_NEAR (mark.getEnd().getDistanceFrom (frame.centre), 24.11f, 1.0e-3f);
        EXPECT_GT (mark.getEnd().y, frame.centre.y); // both in the lower half, at the ends of a 288-degree range
    }

    EXPECT_LT (marks[0].getEnd().x, frame.centre.x);
    EXPECT_GT (marks[1].getEnd().x, frame.centre.x);
    EXPECT_NEAR (marks[0].getEnd().x - frame.centre.x, -0.587785f * 24.11f, 1.0e-3f);
    EXPECT_NEAR (marks[0].getEnd().y - frame.centre.y, 0.809017f * 24.11f, 1.0e-3f);

    // An oblong, offset area: the knob fits the shorter side and stays centred.
    const auto oblong = geometry::knobFrame (10, 20, 50, 30);
    expectPoint (oblong.centre, { 35.0f, 35.0f });
    EXPECT_FLOAT_EQ (oblong.radius, 14.0f);

    // An area too small for the one-pixel margin draws at a point, never with a negative radius.
    EXPECT_FLOAT_EQ (geometry::knobFrame (0, 0, 1, 0).radius, 0.0f);
}

TEST (SliderGeometry, ValueArcsOfUnipolarAndBipolarRanges)
{
    const auto a0 = juce::MathConstants<float>::pi * 1.2f;
    const auto a1 = juce::MathConstants<float>::pi * 2.8f;
    const auto middle = (a0 + a1) / 2.0f;

    struct Case
    {
        bool bipolar;
        float position, start, end;
        bool empty;
    };

    const Case cases[] {
        { false, 0.0f, a0, a0, true },
        { false, 0.5f, a0, middle, false },
        { false, 1.0f, a0, a1, false },
        { true, 0.5f, middle, middle, true }, // a bipolar value at its centre: no arc at all
        { true, 0.25f, middle, a0 + 0.25f * (a1 - a0), false }, // runs backwards from the middle
        { true, 1.0f, middle, a1, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.bipolar ? "bipolar " : "unipolar ") + juce::String (c.position));
        const auto arc = geometry::valueArc (a0, a1, c.position, c.bipolar);
        EXPECT_FLOAT_EQ (arc.start, c.start);
        EXPECT_FLOAT_EQ (arc.end, c.end);
        EXPECT_EQ (arc.isEmpty(), c.empty);
        EXPECT_EQ (geometry::arcPath ({ 25.0f, 25.0f }, 20.0f, arc).isEmpty(), c.empty);
    }
}

TEST (SliderDrawing, ValueArcShowsOnlyForAnEnabledKnobAwayFromItsNeutralPoint)
{
    struct Look
    {
        const char* name;
        std::function<std::unique_ptr<tovik::TovikLookAndFeel>()> make;
    };

    const Look looks[] {
        { "V1", [] { return std::make_unique<tovik::TovikLookAndFeelV1>(); } },
        { "Verb", [] { return std::make_unique<tovik::VerbLookAndFeel>(); } },
    };

    struct Case
    {
        double minimum, value;
        bool enabled;
        bool arc;
    };

    const Case cases[] {
        { 0.0, 1.0, true, true },
        { 0.0, 0.0, true, false },
        { -1.0, 0.0, true, false }, // bipolar at its centre
        { -1.0, -1.0, true, true },
        { 0.0, 1.0, false, false }, // disabled: the ring or track only
        { -1.0, 1.0, false, false },
    };

    for (const auto& look : looks)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (look.name) + " min " + juce::String (c.minimum) + " value " + juce::String (c.value)
                          + (c.enabled ? " enabled" : " disabled"));
            auto lookAndFeel = look.make();
            SliderOn knob (*lookAndFeel, 50, 50);
            knob.slider.setRange (c.minimum, 1.0);
            knob.slider.setValue (c.value, juce::dontSendNotification);
            knob.slider.setColour (juce::Slider::rotarySliderFillColourId, valueColour);
            knob.slider.setEnabled (c.enabled);

            const auto image = paintRotary (*lookAndFeel, knob.slider);

            if (c.arc)
                EXPECT_GT (countPixels (image, valueColour), 60);
            else
                EXPECT_EQ (countPixels (image, valueColour), 0);

            // The disc is drawn either way.
            EXPECT_EQ (image.getPixelAt (25, 35), knob.slider.findColour (juce::Slider::backgroundColourId));
        }
    }
}

//==============================================================================
TEST (SliderGeometry, BoxPanelAndFrame)
{
    // A 60 x 40 area at (0, 0): the box is (1, 1, 58, 38); the panel 2.7 in at the top and sides, down to the bottom.
    const auto box = geometry::boxGeometry (0, 0, 60, 40);
    expectRect (box.box, { 1.0f, 1.0f, 58.0f, 38.0f });
    expectRect (box.panel, { 3.7f, 3.7f, 52.6f, 35.3f });
    EXPECT_NEAR (box.outlineHeight, 36.9f, tolerance);

    const auto frame = geometry::boxFrame (box, 60);
    ASSERT_EQ (frame.getNumRectangles(), 4);
    expectRect (frame.getRectangle (0), { 1.0f, 37.9f, 58.0f, 1.1f }); // base line
    expectRect (frame.getRectangle (1), { 3.7f, 3.7f, 52.6f, 1.1f });  // top
    expectRect (frame.getRectangle (2), { 3.7f, 4.8f, 1.1f, 34.2f });  // left
    expectRect (frame.getRectangle (3), { 55.2f, 4.8f, 1.1f, 34.2f }); // right

    // An area two pixels wide has no base line; a panel of no width has no sides.
    const auto thin = geometry::boxGeometry (0, 0, 2, 40);
    EXPECT_EQ (geometry::boxFrame (thin, 2).getNumRectangles(), 0);
}

TEST (SliderGeometry, BoxNeutralPoint)
{
    EXPECT_FLOAT_EQ (geometry::boxNeutral (std::nullopt, false), 0.0f);
    EXPECT_FLOAT_EQ (geometry::boxNeutral (std::nullopt, true), 0.5f);
    EXPECT_FLOAT_EQ (geometry::boxNeutral (1.0, true), 1.0f);
    EXPECT_FLOAT_EQ (geometry::boxNeutral (0.5, false), 0.5f);
}

TEST (SliderGeometry, BoxBandWalksAlongTheOutline)
{
    // 60 x 40: X = Y = 1, width 58, outline height 36.9, total length 131.8.
    const auto box = geometry::boxGeometry (0, 0, 60, 40);
    const auto length = 58.0f + 2.0f * 36.9f;

    struct Case
    {
        const char* name;
        float neutral, position;
        std::vector<juce::Point<float>> points;
    };

    const Case cases[] {
        // Neutral at the end (the high cut): nothing at the end, everything at the start, from the bottom right up,
        // across the top and down the left side.
        { "end at 1", 1.0f, 1.0f, {} },
        { "end at 0", 1.0f, 0.0f, { { 59.0f, 37.9f }, { 59.0f, 1.0f }, { 1.0f, 1.0f }, { 1.0f, 37.9f } } },
        { "end at 0.9", 1.0f, 0.9f, { { 59.0f, 37.9f }, { 59.0f, 37.9f - 0.1f * length } } },
        // Neutral in the middle (the output gain): from the top centre to the left, turning down the left side when
        // a quarter of the outline is longer than half the width.
        { "middle at 0.25", 0.5f, 0.25f, { { 30.0f, 1.0f }, { 1.0f, 1.0f }, { 1.0f, 1.0f + (0.25f * length - 29.0f) } } },
        { "middle at 0.5", 0.5f, 0.5f, {} },
        { "middle at 0.6", 0.5f, 0.6f, { { 30.0f, 1.0f }, { 30.0f + 0.1f * length, 1.0f } } },
        { "middle at 1", 0.5f, 1.0f, { { 30.0f, 1.0f }, { 59.0f, 1.0f }, { 59.0f, 37.9f } } },
        // Neutral at the start: from the bottom left up, across and down the right side.
        { "start at 1", 0.0f, 1.0f, { { 1.0f, 37.9f }, { 1.0f, 1.0f }, { 59.0f, 1.0f }, { 59.0f, 37.9f } } },
        { "start at 0", 0.0f, 0.0f, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto edge = geometry::boxBandOuterEdge (box, c.position, c.neutral);
        expectPoints (edge, c.points);
        EXPECT_EQ (geometry::boxBand (box, edge).isEmpty(), c.points.empty());
    }

    // A wide box: a quarter of the outline stays on the top edge.
    const auto wide = geometry::boxGeometry (0, 0, 100, 20);
    const auto wideLength = 98.0f + 2.0f * 16.9f;
    expectPoints (geometry::boxBandOuterEdge (wide, 0.25f, 0.5f), { { 50.0f, 1.0f }, { 50.0f - 0.25f * wideLength, 1.0f } });
}

TEST (SliderGeometry, BoxBandLiesInTheMarginAroundThePanel)
{
    const auto box = geometry::boxGeometry (0, 0, 60, 40);

    // The inner edge: each outer point clamped into the panel (down to the outline's bottom).
    expectPoint (geometry::clampedIntoPanel (box, { 59.0f, 37.9f }), { 56.3f, 37.9f });
    expectPoint (geometry::clampedIntoPanel (box, { 59.0f, 1.0f }), { 56.3f, 3.7f });
    expectPoint (geometry::clampedIntoPanel (box, { 1.0f, 1.0f }), { 3.7f, 3.7f });
    expectPoint (geometry::clampedIntoPanel (box, { 30.0f, 1.0f }), { 30.0f, 3.7f });

    const auto band = geometry::boxBand (box, geometry::boxBandOuterEdge (box, 0.0f, 1.0f));
    expectRect (band.getBounds(), { 1.0f, 1.0f, 58.0f, 36.9f });
    EXPECT_TRUE (band.contains (2.0f, 20.0f));  // left margin
    EXPECT_TRUE (band.contains (58.0f, 20.0f)); // right margin
    EXPECT_TRUE (band.contains (30.0f, 2.0f));  // top margin
    EXPECT_FALSE (band.contains (30.0f, 20.0f)); // not over the panel
}

TEST (SliderDrawing, BoxBandInThePicture)
{
    tovik::VerbBoxSliderLookAndFeel lookAndFeel;
    SliderOn box (lookAndFeel, 60, 40);
    box.slider.setRange (0.0, 1.0);
    box.slider.setColour (juce::Slider::rotarySliderFillColourId, valueColour);
    box.slider.getProperties().set (tovik::neutral, 1.0);
    const auto panel = lookAndFeel.findColour (juce::Slider::backgroundColourId);

    box.slider.setValue (1.0, juce::dontSendNotification);
    auto image = paintRotary (lookAndFeel, box.slider);
    EXPECT_EQ (countPixels (image, valueColour), 0);
    EXPECT_EQ (image.getPixelAt (30, 20), panel);

    box.slider.setValue (0.0, juce::dontSendNotification);
    image = paintRotary (lookAndFeel, box.slider);
    EXPECT_EQ (image.getPixelAt (2, 20), valueColour);  // down the left
    EXPECT_EQ (image.getPixelAt (58, 20), valueColour); // up the right
    EXPECT_EQ (image.getPixelAt (30, 2), valueColour);  // across the top
    EXPECT_EQ (image.getPixelAt (30, 20), panel);
    EXPECT_EQ (image.getPixelAt (30, 38), lookAndFeel.findColour (juce::Slider::rotarySliderOutlineColourId)); // base line

    // The property is read as a number, and absent falls back to the range's own neutral point.
    box.slider.getProperties().remove (tovik::neutral);
    image = paintRotary (lookAndFeel, box.slider);
    EXPECT_EQ (countPixels (image, valueColour), 0);
}

//==============================================================================
TEST (SliderGeometry, HoverShadeAndTintColours)
{
    const auto dark = tovik::ColourScheme::dark().sliderBackground;   // ff1a1c1f
    const auto light = tovik::ColourScheme::light().boxSliderBackground; // ffe0dedf

    ASSERT_LT (dark.getPerceivedBrightness(), 0.5f);
    ASSERT_GE (light.getPerceivedBrightness(), 0.5f);

    EXPECT_EQ (geometry::hoverShade (dark, false), dark);
    EXPECT_EQ (geometry::hoverShade (light, false), light);
    EXPECT_EQ (geometry::hoverShade (dark, true), dark.withMultipliedLightness (0.95f));
    EXPECT_EQ (geometry::hoverShade (light, true), light.withMultipliedLightness (1.05f));
    EXPECT_LT (geometry::hoverShade (dark, true).getLightness(), dark.getLightness());
    EXPECT_GT (geometry::hoverShade (light, true).getLightness(), light.getLightness());

    // Tint: the colour overlaid with the tint; a transparent colour becomes the tint.
    const auto tint = tovik::ColourScheme::dark().freezeTint.withAlpha (0.5f);
    EXPECT_EQ (geometry::tinted (dark, std::nullopt), dark);
    EXPECT_EQ (geometry::tinted (dark, tint), dark.overlaidWith (tint));
    EXPECT_EQ (geometry::tinted (light, tint), light.overlaidWith (tint));
    EXPECT_NE (geometry::tinted (light, tint), light);
    EXPECT_EQ (geometry::tinted (juce::Colour(), tint), tint);

    // Which colour gets which: the product knob never tints its fill nor shades its outline; the box never touches
    // its thumb.
    const geometry::SliderColours found { dark, light, juce::Colour (0xff101010), light, light };
    const auto knob = geometry::productKnobColours (found, true, tint);
    EXPECT_EQ (knob.background, dark.withMultipliedLightness (0.95f).overlaidWith (tint));
    EXPECT_EQ (knob.fill, light.withMultipliedLightness (1.05f));
    EXPECT_EQ (knob.thumb, light.withMultipliedLightness (1.05f).overlaidWith (tint));
    EXPECT_EQ (knob.outline, light.overlaidWith (tint));
    EXPECT_EQ (knob.track, found.track);

    const auto box = geometry::boxSliderColours (found, true, tint);
    EXPECT_EQ (box.background, knob.background);
    EXPECT_EQ (box.fill, knob.fill);
    EXPECT_EQ (box.outline, knob.outline);
    EXPECT_EQ (box.thumb, found.thumb);
}

TEST (SliderDrawing, OnlyTheSlidersOwnTintAndHoverChangeTheKnob)
{
    tovik::VerbLookAndFeel lookAndFeel;
    lookAndFeel.colourScheme = tovik::ColourScheme::dark();
    lookAndFeel.applyColourScheme();
    const auto disc = lookAndFeel.findColour (juce::Slider::backgroundColourId);
    const auto tint = juce::Colour (0x80ff0000);

    juce::Component parent;
    SliderOn knob (lookAndFeel, 50, 50);
    parent.addAndMakeVisible (knob.slider);
    knob.slider.setRange (0.0, 1.0);
    knob.slider.setValue (0.0, juce::dontSendNotification); // the pointer points down-left, away from the probe

    const auto discProbe = [&] { return paintRotary (lookAndFeel, knob.slider).getPixelAt (25, 15); };
    EXPECT_EQ (discProbe(), disc);

    // A tint on the parent or on the look-and-feel is not the slider's own.
    parent.setColour (tovik::tintColourId, tint);
    lookAndFeel.setColour (tovik::tintColourId, tint);
    EXPECT_FALSE (geometry::ownTint (knob.slider).has_value());
    EXPECT_EQ (discProbe(), disc);

    knob.slider.setColour (tovik::tintColourId, tint);
    ASSERT_TRUE (geometry::ownTint (knob.slider).has_value());
    EXPECT_EQ (discProbe(), disc.overlaidWith (tint));
    knob.slider.removeColour (tovik::tintColourId);

    // Hover shades only while the flag is set.
    knob.slider.hovered = true;
    EXPECT_TRUE (geometry::isHovered (knob.slider));
    EXPECT_EQ (discProbe(), disc.withMultipliedLightness (0.95f));
    knob.slider.hovered = false;
    EXPECT_EQ (discProbe(), disc);

    // A plain JUCE slider has no hover flag.
    juce::Slider plain;
    EXPECT_FALSE (geometry::isHovered (plain));
    parent.removeChildComponent (&knob.slider);
}

//==============================================================================
TEST (SliderGeometry, LinearBarFromItsStartOrItsCentre)
{
    // Horizontal 100 x 10 at (0, 0).
    expectRect (geometry::linearBar (0, 0, 100, 10, 75.0f, false, false), { 0.0f, 0.5f, 75.0f, 9.0f });
    expectRect (geometry::linearBar (0, 0, 100, 10, 75.0f, false, true), { 50.0f, 0.5f, 25.0f, 9.0f });
    expectRect (geometry::linearBar (0, 0, 100, 10, 20.0f, false, true), { 20.0f, 0.5f, 30.0f, 9.0f });

    // Vertical 10 x 100 at (5, 10): the value position is a y; the bar runs down to the bottom or to the centre.
    expectRect (geometry::linearBar (5, 10, 10, 100, 30.0f, true, false), { 5.5f, 30.0f, 9.0f, 80.0f });
    expectRect (geometry::linearBar (5, 10, 10, 100, 30.0f, true, true), { 5.5f, 30.0f, 9.0f, 30.0f });
    expectRect (geometry::linearBar (5, 10, 10, 100, 90.0f, true, true), { 5.5f, 60.0f, 9.0f, 30.0f });

    EXPECT_FLOAT_EQ (geometry::linearPointerOffset (20.0f), 1.5f);
    EXPECT_FLOAT_EQ (geometry::linearPointerOffset (2.0f), 0.8f);
}

TEST (SliderDrawing, ForceUnipolarBarDrawsFromItsStart)
{
    tovik::TovikLookAndFeelV1 lookAndFeel;
    SliderOn bar (lookAndFeel, 100, 10);
    bar.slider.setSliderStyle (juce::Slider::LinearBar);
    bar.slider.setRange (-1.0, 1.0);
    bar.slider.setColour (juce::Slider::trackColourId, valueColour);

    const auto paint = [&]
    {
        juce::Image image (juce::Image::ARGB, 100, 10, true);
        juce::Graphics g (image);
        lookAndFeel.drawLinearSlider (g, 0, 0, 100, 10, 75.0f, 0.0f, 100.0f, juce::Slider::LinearBar, bar.slider);
        return image;
    };

    auto image = paint();
    EXPECT_EQ (image.getPixelAt (25, 5).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (60, 5), valueColour);

    bar.slider.getProperties().set (tovik::forceUnipolar, true);
    image = paint();
    EXPECT_EQ (image.getPixelAt (25, 5), valueColour);
    EXPECT_EQ (image.getPixelAt (80, 5).getAlpha(), 0);
}

TEST (SliderDrawing, LinearSliderTracksAndThumb)
{
    tovik::TovikLookAndFeelV1 lookAndFeel;
    SliderOn linear (lookAndFeel, 100, 21); // the track's middle on a pixel's middle
    linear.slider.setSliderStyle (juce::Slider::LinearHorizontal);
    linear.slider.setRange (-1.0, 1.0);
    linear.slider.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff0000ff));
    linear.slider.setColour (juce::Slider::trackColourId, valueColour);
    linear.slider.setColour (juce::Slider::thumbColourId, juce::Colour (0xffff0000));

    const auto paint = [&]
    {
        juce::Image image (juce::Image::ARGB, 100, 21, true);
        juce::Graphics g (image);
        lookAndFeel.drawLinearSlider (g, 0, 0, 100, 21, 80.0f, 0.0f, 100.0f, juce::Slider::LinearHorizontal, linear.slider);
        return image;
    };

    // The value track from the start to the value, the thumb (10 across) on the value, the background beyond it.
    auto image = paint();
    EXPECT_EQ (image.getPixelAt (30, 10), valueColour);
    EXPECT_EQ (image.getPixelAt (80, 10), juce::Colour (0xffff0000));
    EXPECT_EQ (image.getPixelAt (80, 14), juce::Colour (0xffff0000));
    EXPECT_EQ (image.getPixelAt (80, 16).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (95, 10), juce::Colour (0xff0000ff));
    EXPECT_EQ (image.getPixelAt (30, 12).getAlpha(), 0); // the track is 1.5 thick

    // A symmetric skew starts the value track at the middle.
    linear.slider.setSkewFactor (0.5, true);
    image = paint();
    EXPECT_EQ (image.getPixelAt (30, 10), juce::Colour (0xff0000ff));
    EXPECT_EQ (image.getPixelAt (60, 10), valueColour);
}

//==============================================================================
TEST (SliderGeometry, CornerBracketsAroundTheSlider)
{
    // 60 x 60: inset round (0.05 x 58) = 3, so the brackets span x 4..56 and y 4..59, with 6-pixel arms.
    const auto brackets = geometry::cornerBrackets (60, 60);
    expectRect (brackets.getBounds(), { 4.0f, 4.0f, 52.0f, 55.0f });
}

TEST (SliderDrawing, CornerBracketsOnlyWhenTheSliderAsksForThem)
{
    tovik::TovikLookAndFeelV1 lookAndFeel;
    SliderOn knob (lookAndFeel, 60, 60);
    const auto accent = lookAndFeel.colourScheme.accent;

    const auto paint = [&]
    {
        juce::Image image (juce::Image::ARGB, 60, 60, true);
        juce::Graphics g (image);
        lookAndFeel.drawCornerBrackets (g, knob.slider);
        return image;
    };

    EXPECT_EQ (countPixels (paint(), accent), 0);
    knob.slider.showCornerBrackets = true;
    const auto image = paint();
    EXPECT_GT (countPixels (image, accent), 20);
    EXPECT_EQ (image.getPixelAt (30, 30).getAlpha(), 0);
}

//==============================================================================
TEST (SliderGeometry, LayoutsOfTheBoxAndTheLabel)
{
    const auto box = geometry::boxSliderLayout (60, 80);
    EXPECT_EQ (box.sliderBounds, juce::Rectangle<int> (0, 15, 60, 65));
    EXPECT_EQ (box.textBoxBounds, juce::Rectangle<int> (0, 17, 60, 63));

    const auto shallow = geometry::boxSliderLayout (40, 10);
    EXPECT_EQ (shallow.sliderBounds, juce::Rectangle<int> (0, 10, 40, 0));
    EXPECT_EQ (shallow.textBoxBounds, juce::Rectangle<int> (0, 12, 40, 0));

    EXPECT_EQ (geometry::withLabelRoom ({ 0, 0, 60, 65 }), juce::Rectangle<int> (0, 0, 60, 51));
    EXPECT_EQ (geometry::withLabelRoom ({ 0, 0, 60, 10 }), juce::Rectangle<int> (0, 0, 60, 0));
    EXPECT_EQ (geometry::kitSliderLabelBounds (60, 80, 15, 15), juce::Rectangle<int> (0, 50, 60, 15));
    EXPECT_EQ (geometry::boxSliderLabelBounds (60, 15), juce::Rectangle<int> (0, 0, 60, 15));
    EXPECT_EQ (geometry::boxSliderLabelBounds (60, -3), juce::Rectangle<int> (0, 0, 60, 0));
}

namespace
{
/** The slider's value box: its label child other than the kit's own label. */
juce::Label* valueBoxOf (tovik::Labeled<tovik::Slider>& knob)
{
    for (auto* child : knob.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label != &knob.label)
            return label;

    return nullptr;
}
} // namespace

TEST (SliderDrawing, LabelledKnobLayoutUnderTheProductAndBoxLooks)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<tovik::TovikLookAndFeel>()> make;
        juce::Rectangle<int> knobArea, valueBox, label;
        bool valueBoxTakesClicks;
    };

    const Case cases[] {
        // The knob above, the label under it, the value at the bottom.
        { "Verb", [] { return std::make_unique<tovik::VerbLookAndFeel>(); }, { 0, 0, 60, 51 }, { 0, 65, 60, 15 },
          { 0, 50, 60, 15 }, true },
        // The label at the top, the box below it with the value written inside.
        { "VerbBoxSlider", [] { return std::make_unique<tovik::VerbBoxSliderLookAndFeel>(); }, { 0, 15, 60, 65 },
          { 0, 17, 60, 63 }, { 0, 0, 60, 15 }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto lookAndFeel = c.make();
        tovik::Labeled<tovik::Slider> knob;
        knob.setLookAndFeel (lookAndFeel.get());
        knob.label.setSize (10, 15);
        knob.setSize (60, 80);
        knob.setVisible (true);

        EXPECT_EQ (lookAndFeel->getSliderLayout (knob).sliderBounds, c.knobArea);
        auto* valueBox = valueBoxOf (knob);
        ASSERT_NE (valueBox, nullptr);
        EXPECT_EQ (valueBox->getBounds(), c.valueBox);
        EXPECT_FLOAT_EQ (valueBox->getFont().getHeight(), 15.0f);
        EXPECT_FALSE (valueBox->isEditable());
        EXPECT_EQ (knob.label.getBounds(), c.label);

        bool clicks = false, childClicks = false;
        valueBox->getInterceptsMouseClicks (clicks, childClicks);
        EXPECT_EQ (clicks, c.valueBoxTakesClicks);

        if (! c.valueBoxTakesClicks)
        {
            EXPECT_FALSE (childClicks);
        }

        // A click in the value box reaches the slider itself only under the box look.
        const auto inBox = c.valueBox.getCentre();
        EXPECT_EQ (knob.getComponentAt (inBox) == &knob, ! c.valueBoxTakesClicks);

        knob.setLookAndFeel (nullptr);
    }
}

TEST (SliderDrawing, KitLayoutKeepsRoomForTheLabelOnlyWhenItIsShownAboveTheValueBox)
{
    tovik::TovikLookAndFeelV1 lookAndFeel;
    tovik::Labeled<tovik::Slider> knob;
    knob.setLookAndFeel (&lookAndFeel);
    knob.setSize (60, 80);
    EXPECT_EQ (lookAndFeel.getSliderLayout (knob).sliderBounds, juce::Rectangle<int> (0, 0, 60, 51));

    knob.showLabel = false;
    EXPECT_EQ (lookAndFeel.getSliderLayout (knob).sliderBounds, juce::Rectangle<int> (0, 0, 60, 65));

    knob.setLookAndFeel (nullptr);

    // A kit slider without a label keeps JUCE's layout.
    SliderOn plain (lookAndFeel, 60, 80);
    plain.slider.setTextBoxStyle (juce::Slider::TextBoxBelow, true, 60, 15);
    EXPECT_EQ (lookAndFeel.getSliderLayout (plain.slider).sliderBounds, juce::Rectangle<int> (0, 0, 60, 65));
}

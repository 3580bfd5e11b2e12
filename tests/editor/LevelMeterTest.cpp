// The level meter as drawn: bars in three zones and the peak tick at -20, -6 and +1 dB in both colour schemes,
// the tint, a click's reset request, a meter without a source, and repainting only when the picture changes.

#include "editor/EditorTest.h"

#include "framework/ui/BackgroundComponent.h"
#include "framework/ui/ColourIds.h"
#include "framework/ui/LevelMeterGeometry.h"
#include "framework/ui/VerbLevelMeter.h"
#include "framework/ui/VerbLookAndFeel.h"
#include "processor/engine/LevelSource.h"
#include "support/MouseEvents.h"

#include <cmath>

namespace
{
using sylvane::test::countPixelsNear;
using sylvane::test::EditorTest;
namespace geometry = tovik::levelMeterGeometry;

constexpr float zoom = 8.0f; // the meter is 63 x 8: pictures are drawn eight times larger to be seen

float amplitude (float decibels) { return std::pow (10.0f, decibels / 20.0f); }

/** The editor's background in a scheme's colour around one meter at 63 x 8, with the scheme's look-and-feel. */
struct MeterStage : public tovik::BackgroundComponent
{
    MeterStage (const tovik::ColourScheme& scheme, tovik::LevelSource* source) : meter (source)
    {
        lookAndFeel.colourScheme = scheme;
        lookAndFeel.applyColourScheme();
        setLookAndFeel (&lookAndFeel);
        cornerRadius = 0;
        setColour (backgroundColourId, scheme.background);
        setColour (outlineColourId, juce::Colour());
        setSize (63, 8);
        meter.setBounds (0, 0, 63, 8);
        addAndMakeVisible (meter);
    }

    ~MeterStage() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override
    {
        ++paints;
        tovik::BackgroundComponent::paint (g);
    }

    tovik::VerbLookAndFeel lookAndFeel;
    tovik::VerbLevelMeter meter;
    int paints = 0;
};

/** A source with both channels at a level and a held peak, as the audio thread left them just now. */
void setLevels (tovik::LevelSource& source, float levelDecibels, float peakDecibels)
{
    if (source.getNumChannels() == 0)
        source.prepare (48000.0);

    for (int c = 0; c < 2; ++c)
        source.publish (c, { amplitude (peakDecibels), amplitude (levelDecibels), amplitude (peakDecibels), 1000 });

    // Written just now: the meter's tick leaves the values alone.
    source.lastUpdateTime = tovik::LevelSource::nowMilliseconds();
    source.lastDecayTime = source.lastUpdateTime.load();
}

/** The centre of a pixel of the meter in the zoomed picture. */
int zx (float x) { return static_cast<int> (x * zoom); }

/** The middle rows of the two channels' strips (y 1.3..2.3 and 4.7..5.7) and of the separator (3..4), zoomed. */
constexpr int strip0Y = 14, strip1Y = 41, separatorY = 28;

struct Scheme
{
    const char* name;
    tovik::ColourScheme colours;
};

const Scheme schemes[] { { "light", tovik::ColourScheme::light() }, { "dark", tovik::ColourScheme::dark() } };

using LevelMeterPicture = EditorTest;

TEST_F (LevelMeterPicture, BarsAndPeakTicksAtThreeLevelsInBothSchemes)
{
    const struct { const char* name; float level, peak; } levels[] {
        { "minus20dB", -20.0f, -14.0f },
        { "minus6dB", -6.0f, -2.0f },
        { "plus1dB", 1.0f, 1.0f },
    };

    for (const auto& scheme : schemes)
    {
        for (const auto& l : levels)
        {
            SCOPED_TRACE (juce::String (scheme.name) + " " + l.name);
            const auto& s = scheme.colours;
            tovik::LevelSource source;
            setLevels (source, l.level, l.peak);
            MeterStage stage (s, &source);

            const auto image = snapshot (stage, zoom, juce::String ("-") + scheme.name + "-" + l.name);
            const auto levelX = geometry::xForDecibels (geometry::amplitudeToDecibels (amplitude (l.level)), 63);
            const auto peakX = geometry::xForDecibels (geometry::amplitudeToDecibels (amplitude (l.peak)), 63);
            const auto midX = geometry::xForDecibels (-12.0f, 63);
            const auto highX = geometry::xForDecibels (-3.0f, 63);

            for (const auto y : { strip0Y, strip1Y })
            {
                // The low zone from x = 1; the background before it and beyond the level.
                EXPECT_PIXEL_NEAR (image, zx (1.5f), y, s.meterLow, 2);
                EXPECT_PIXEL_NEAR (image, zx (0.5f), y, s.background, 2);

                if (l.level < -12.0f)
                {
                    EXPECT_PIXEL_NEAR (image, zx (levelX - 1.0f), y, s.meterLow, 2);
                    EXPECT_PIXEL_NEAR (image, zx (levelX + 1.0f) - 1, y, s.background, 2) << "between the bar and the tick";
                }
                else
                {
                    // One pixel of background between the low and the mid zone.
                    EXPECT_PIXEL_NEAR (image, zx (midX - 0.5f), y, s.background, 2);
                    EXPECT_PIXEL_NEAR (image, zx (midX + 0.5f), y, s.meterMid, 2);
                }

                if (l.level > -3.0f)
                {
                    EXPECT_PIXEL_NEAR (image, zx (highX - 0.5f), y, s.background, 2);
                    EXPECT_PIXEL_NEAR (image, zx (highX + 0.5f), y, s.meterHigh, 2);
                    EXPECT_PIXEL_NEAR (image, zx (59.0f), y, s.meterHigh, 2) << "the bar ends at W - 3.5";
                    EXPECT_PIXEL_NEAR (image, zx (61.0f), y, s.meterOver, 2) << "a peak at or above full scale";
                    EXPECT_PIXEL_NEAR (image, zx (62.5f), y, s.background, 2);
                }
                else
                {
                    EXPECT_PIXEL_NEAR (image, zx (peakX + 1.75f), y, s.meterPeak, 2) << "the tick";
                    EXPECT_PIXEL_NEAR (image, zx (peakX + 3.0f), y, s.background, 2);
                }
            }

            // The separator line between the strips, across the inner width.
            const auto line = s.text.contrasting (0.1f).contrasting (0.1f);
            EXPECT_PIXEL_NEAR (image, zx (2.0f), separatorY, line, 2);
            EXPECT_PIXEL_NEAR (image, zx (61.5f), separatorY, line, 2);
        }
    }
}

TEST_F (LevelMeterPicture, ATintGreysTheLowerZonesAndLeavesTheTopAndTheTick)
{
    const auto& s = schemes[1].colours;
    tovik::LevelSource source;
    setLevels (source, 1.0f, 1.0f);
    MeterStage stage (s, &source);
    const auto tint = juce::Colour (0x2e00c8ff);
    stage.meter.setColour (tovik::tintColourId, tint);

    const auto image = snapshot (stage, zoom);
    const auto tinted = geometry::colours (s, tint);
    EXPECT_PIXEL_NEAR (image, zx (10.0f), strip0Y, tinted.low, 2);
    EXPECT_PIXEL_NEAR (image, zx (45.0f), strip0Y, tinted.mid, 2);
    EXPECT_PIXEL_NEAR (image, zx (55.0f), strip0Y, s.meterHigh, 2);
    EXPECT_PIXEL_NEAR (image, zx (61.0f), strip0Y, s.meterOver, 2);

    // Removing the tint brings the scheme's colours back at the next paint.
    stage.meter.removeColour (tovik::tintColourId);
    const auto plain = snapshot (stage, zoom, "-removed");
    EXPECT_PIXEL_NEAR (plain, zx (10.0f), strip0Y, s.meterLow, 2);
    EXPECT_PIXEL_NEAR (plain, zx (45.0f), strip0Y, s.meterMid, 2);
}

TEST_F (LevelMeterPicture, WithoutASourceItDrawsNothingAndIgnoresClicksAndTicks)
{
    const auto& s = schemes[0].colours;
    MeterStage stage (s, nullptr);
    const auto image = snapshot (stage, zoom);
    EXPECT_EQ (countPixelsNear (image, image.getBounds(), s.background, 1), image.getWidth() * image.getHeight());

    stage.meter.mouseUp (sylvane::test::mouseEvent (stage.meter, { 30.0f, 4.0f }, {}, { 30.0f, 4.0f }));
    stage.meter.update();
    EXPECT_EQ (stage.meter.currentStrips().size(), 0u);
}

TEST_F (LevelMeterPicture, AClickRaisesTheResetRequestOnceAndChangesNothingDrawn)
{
    const auto& s = schemes[1].colours;
    tovik::LevelSource source;
    setLevels (source, -6.0f, -2.0f);
    MeterStage stage (s, &source);
    const auto before = sylvane::test::renderComponent (stage, 1.0f);

    for (const auto where : { juce::Point<float> (1.0f, 1.0f), juce::Point<float> (62.0f, 7.0f) })
    {
        const auto event = sylvane::test::mouseEvent (stage.meter, where, juce::ModifierKeys::rightButtonModifier, where);
        stage.meter.mouseDown (event);
        EXPECT_FALSE (source.resetRequested.load()) << "only the release asks";
        stage.meter.mouseUp (event);
        EXPECT_TRUE (source.resetRequested.load());

        // The audio thread takes the request at its next block: the maxima go, the drawn values stay.
        source.beginBlock();
        EXPECT_FALSE (source.resetRequested.load());
        EXPECT_EQ (source.getChannel (0).maximum.load(), 0.0f);
    }

    const auto after = sylvane::test::renderComponent (stage, 1.0f);

    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 63; ++x)
            ASSERT_EQ (before.getPixelAt (x, y), after.getPixelAt (x, y)) << x << ", " << y;
}

TEST_F (LevelMeterPicture, ATickRepaintsOnlyWhenThePictureChangesAndOnlyTheMetersBounds)
{
    tovik::LevelSource source;
    setLevels (source, -6.0f, -2.0f);

    // A wider stage on the desktop: the meter sits in one corner, and the stage's paints show what was repainted.
    // Its window lies off the screen, away from tests that click real windows on the same display.
    MeterStage stage (schemes[1].colours, &source);
    stage.setBounds (-4000, -4000, 300, 100);
    stage.meter.setBounds (10, 10, 63, 8);
    stage.addToDesktop (0);
    stage.setVisible (true);
    auto* peer = stage.getPeer();
    ASSERT_NE (peer, nullptr);

    struct Probe : public juce::Component
    {
        void paint (juce::Graphics&) override { ++paints; }
        int paints = 0;
    } farAway;

    farAway.setBounds (200, 60, 50, 30);
    stage.addAndMakeVisible (farAway);

    // Paints whatever is pending. The window paints only once the display has taken its previous picture, which
    // the message loop learns of: run it between tries.
    const auto flush = [&]
    {
        for (int i = 0; i < 10; ++i)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            peer->performAnyPendingRepaintsNow();
        }
    };

    flush();
    stage.meter.update();
    flush();
    const auto stagePaints = stage.paints;
    const auto farPaints = farAway.paints;

    // Nothing moved: nothing to repaint.
    for (int i = 0; i < 5; ++i)
    {
        setLevels (source, -6.0f, -2.0f);
        stage.meter.update();
        flush();
    }

    EXPECT_EQ (stage.paints, stagePaints);

    // Paints what is pending until the meter has painted that many times (or never does).
    const auto paintedUntil = [&] (int count)
    {
        return sylvane::test::pumpUntil ([&]
        {
            peer->performAnyPendingRepaintsNow();
            return stage.paints >= count;
        }, sylvane::test::lostEventMs);
    };

    // The level moved: the meter's own bounds are repainted, and nothing far from it.
    setLevels (source, -7.0f, -2.0f);
    stage.meter.update();
    EXPECT_TRUE (paintedUntil (stagePaints + 1));
    flush();
    EXPECT_EQ (stage.paints, stagePaints + 1);
    EXPECT_EQ (farAway.paints, farPaints);

    // A new colour repaints the meter alone.
    stage.meter.setColour (tovik::tintColourId, juce::Colours::red.withAlpha (0.2f));
    EXPECT_TRUE (paintedUntil (stagePaints + 2));
    flush();
    EXPECT_EQ (stage.paints, stagePaints + 2);
    EXPECT_EQ (farAway.paints, farPaints);

    stage.removeFromDesktop();
}
} // namespace

// The damping filter control: its handles in the editor's layout, drags on handles and bands as the processor and
// a host see them, and its picture in both colour schemes, at default and extreme settings and under the Freeze
// tint. Pictures go to the build folder.

#include "editor/EditorTest.h"

#include "editor/DampingFilterControl.h"
#include "editor/VerbAudioProcessorEditor.h"
#include "framework/ui/ColourIds.h"
#include "framework/ui/VerbLookAndFeel.h"
#include "processor/VerbAudioProcessor.h"
#include "support/EditorProbe.h"
#include "support/MouseEvents.h"

#include <memory>

namespace
{
using sylvane::test::countPixelsNear;
using sylvane::test::EditorTest;
using sylvane::test::mouseEvent;

/** Counts what the processor tells its listeners about one parameter, as a host's wrapper hears it. */
struct ProcessorGestureCounter : public juce::AudioProcessorListener
{
    ProcessorGestureCounter (juce::AudioProcessor& processorToWatch, const juce::AudioProcessorParameter& watched)
        : processor (processorToWatch), index (watched.getParameterIndex())
    {
        processor.addListener (this);
    }

    ~ProcessorGestureCounter() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float) override
    {
        if (parameterIndex == index)
            ++changes;
        else
            ++otherChanges;
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex) override
    {
        (parameterIndex == index ? begins : otherGestures)++;
        open = parameterIndex == index;
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex) override
    {
        (parameterIndex == index ? ends : otherGestures)++;
        changesInsideGesture = open ? changes : changesInsideGesture;
        open = false;
    }

    juce::AudioProcessor& processor;
    const int index;
    int begins = 0, ends = 0, changes = 0, changesInsideGesture = 0, otherChanges = 0, otherGestures = 0;
    bool open = false;
};

/** Presses on a child of the control, moves the pointer through the given points of the control and lets go, as
    JUCE delivers a drag: every event is seen from the child where it is at that moment.
*/
void dragChild (juce::Component& child, juce::Component& control, juce::Point<float> start,
                const std::vector<juce::Point<float>>& path)
{
    const juce::ModifierKeys down (juce::ModifierKeys::leftButtonModifier);
    auto position = start;

    child.mouseDown (mouseEvent (control, position, down, start).getEventRelativeTo (&child));

    for (const auto point : path)
    {
        position = point;
        child.mouseDrag (mouseEvent (control, position, down, start).getEventRelativeTo (&child));
    }

    child.mouseUp (mouseEvent (control, position, {}, start).getEventRelativeTo (&child));
}

/** The centre of a child in the control's coordinates. */
juce::Point<float> centreOf (juce::Component& child) { return child.getBounds().getCentre().toFloat(); }

struct DampingFilterControlTest : public EditorTest
{
    DampingFilterControlTest()
    {
        processor.parameterManager.scheme.setValue (false, nullptr);
        processor.parameterManager.tooltips.setValue (true, nullptr);

        // The parameters' own defaults, not the default preset's damping.
        setDamping ({});
    }

    ParameterSet& set() { return processor.parameterManager.getParameterSet<ParameterSet>(); }

    static void setPlain (tovik::ParameterBase& parameter, float value)
    {
        auto* p = parameter.audioParameter;
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    static float plain (tovik::ParameterBase& parameter)
    {
        auto* p = parameter.audioParameter;
        return p->convertFrom0to1 (p->getValue());
    }

    void setDamping (const dampingDisplay::Settings& s)
    {
        setPlain (set().loFreq, s.loFreq);
        setPlain (set().hiFreq, s.hiFreq);
        setPlain (set().loGain, s.loGain);
        setPlain (set().midGain, s.midGain);
        setPlain (set().hiGain, s.hiGain);
    }

    VerbAudioProcessor processor;
};

//==============================================================================
TEST_F (DampingFilterControlTest, HandlesSitOnTheCrossoversAtTheLaidOutWidth)
{
    auto editor = std::make_unique<VerbAudioProcessorEditor> (processor);
    auto& control = EditorProbe::dampingFilterControl (*editor);

    // The "Damping" section's first row stretches the control: 178 x 87 at the design size.
    ASSERT_EQ (control.getWidth(), 178);
    ASSERT_EQ (control.getHeight(), 87);

    // x(300 Hz) = 176 x 0.39203 + 1 = 70.00 and x(3000 Hz) = 128.66: handles 30 wide, centred on pixels 70 and 129.
    EXPECT_EQ (EditorProbe::lowCrossover (control).getBounds(), juce::Rectangle<int> (55, 0, 30, 87));
    EXPECT_EQ (EditorProbe::highCrossover (control).getBounds(), juce::Rectangle<int> (114, 0, 30, 87));
    EXPECT_EQ (EditorProbe::lowBand (control).getBounds(), juce::Rectangle<int> (0, 0, 55, 87));
    EXPECT_EQ (EditorProbe::midBand (control).getBounds(), juce::Rectangle<int> (85, 0, 29, 87));
    EXPECT_EQ (EditorProbe::highBand (control).getBounds(), juce::Rectangle<int> (144, 0, 34, 87));

    // A crossover changed elsewhere (automation, a preset) moves its handle and the bands with it: 20 kHz at
    // x = 177, the inner area's right edge.
    setPlain (set().hiFreq, 20000.0f);
    EXPECT_EQ (EditorProbe::highCrossover (control).getX(), 177 - 15);
    EXPECT_EQ (EditorProbe::highBand (control).getBounds(), juce::Rectangle<int> (192, 0, 0, 87));
    EXPECT_EQ (EditorProbe::midBand (control).getBounds(), juce::Rectangle<int> (85, 0, 77, 87));

    // Children of the control: bands below handles, all carrying the control's tooltip.
    const auto tooltip = control.getTooltip();
    EXPECT_TRUE (tooltip.startsWith ("Damping Filter Response | Drag vertical lines")) << tooltip;
    EXPECT_EQ (control.getIndexOfChildComponent (&EditorProbe::lowCrossover (control)), 3);
    EXPECT_EQ (control.getIndexOfChildComponent (&EditorProbe::highCrossover (control)), 4);

    using TooltipClient = juce::SettableTooltipClient;

    for (TooltipClient* child : { static_cast<TooltipClient*> (&EditorProbe::lowCrossover (control)),
                                  static_cast<TooltipClient*> (&EditorProbe::highCrossover (control)),
                                  static_cast<TooltipClient*> (&EditorProbe::lowBand (control)),
                                  static_cast<TooltipClient*> (&EditorProbe::midBand (control)),
                                  static_cast<TooltipClient*> (&EditorProbe::highBand (control)) })
        EXPECT_EQ (child->getTooltip(), tooltip);
}

TEST_F (DampingFilterControlTest, CrossoverDragIsOneHostGestureAndStopsAtTheRangesEnds)
{
    auto editor = std::make_unique<VerbAudioProcessorEditor> (processor);
    auto& control = EditorProbe::dampingFilterControl (*editor);
    const auto width = static_cast<float> (control.getWidth());
    auto& low = EditorProbe::lowCrossover (control);
    auto& high = EditorProbe::highCrossover (control);
    auto& mid = EditorProbe::midBand (control);

    {
        ProcessorGestureCounter counter (processor, *set().loFreq.audioParameter);
        const auto start = centreOf (low);
        dragChild (low, control, start, { start - juce::Point<float> (10.0f, 0.0f), { -200.0f, start.y + 30.0f } });

        EXPECT_EQ (counter.begins, 1);
        EXPECT_EQ (counter.ends, 1);
        EXPECT_GE (counter.changes, 2);
        EXPECT_EQ (counter.changesInsideGesture, counter.changes) << "every change between begin and end";
        EXPECT_EQ (counter.otherChanges + counter.otherGestures, 0) << "no other parameter moved";
        EXPECT_NEAR (plain (set().loFreq), 20.0f, 1.0e-3f);

        // The handle's centre stopped at the control's left edge; it never moves vertically.
        EXPECT_EQ (low.getBounds().getCentreX(), 1);
        EXPECT_EQ (low.getY(), 0);
    }

    {
        ProcessorGestureCounter counter (processor, *set().hiFreq.audioParameter);
        const auto start = centreOf (high);
        dragChild (high, control, start, { { width + 300.0f, start.y - 50.0f } });

        EXPECT_EQ (counter.begins, 1);
        EXPECT_EQ (counter.ends, 1);
        EXPECT_EQ (counter.changes, 1);
        EXPECT_NEAR (plain (set().hiFreq), 20000.0f, 0.05f);
        EXPECT_EQ (high.getBounds().getCentreX(), control.getWidth() - 1);
    }

    // The low handle dragged past the high one keeps its own parameter; the mid band closes.
    {
        const auto start = centreOf (low);
        dragChild (low, control, start, { { width + 300.0f, start.y } });
        EXPECT_NEAR (plain (set().loFreq), 20000.0f, 0.05f);
        EXPECT_NEAR (plain (set().hiFreq), 20000.0f, 0.05f);
        EXPECT_TRUE (mid.getBounds().isEmpty());

        dragChild (high, control, centreOf (high), { { dampingDisplay::xForFrequency (1000.0f, control.getWidth()), start.y } });
        EXPECT_NEAR (plain (set().hiFreq), 1000.0f, 30.0f);
        EXPECT_NEAR (plain (set().loFreq), 20000.0f, 0.05f);
        EXPECT_TRUE (mid.getBounds().isEmpty()) << mid.getBounds().toString();
    }
}

TEST_F (DampingFilterControlTest, DragOnAControlTooNarrowForAnAxisChangesNothing)
{
    tovik::VerbLookAndFeel lookAndFeel;
    DampingFilterControl control (processor.parameterManager);
    control.setLookAndFeel (&lookAndFeel);
    ProcessorGestureCounter counter (processor, *set().loFreq.audioParameter);

    for (const auto width : { 2, 1, 0 })
    {
        SCOPED_TRACE (width);
        control.setSize (width, 87);
        auto& low = EditorProbe::lowCrossover (control);
        const auto start = centreOf (low);
        dragChild (low, control, start, { start + juce::Point<float> (1.0f, 0.0f), start + juce::Point<float> (40.0f, 0.0f) });

        EXPECT_NEAR (plain (set().loFreq), 300.0f, 1.0e-3f);
        EXPECT_EQ (counter.changes, 0);
        EXPECT_EQ (counter.begins, counter.ends);
    }

    control.setLookAndFeel (nullptr);
}

TEST_F (DampingFilterControlTest, DraggingABandUpRaisesItsGainInOneGesture)
{
    auto editor = std::make_unique<VerbAudioProcessorEditor> (processor);
    auto& control = EditorProbe::dampingFilterControl (*editor);
    setPlain (set().midGain, 0.3f);

    ProcessorGestureCounter counter (processor, *set().midGain.audioParameter);
    auto& band = EditorProbe::midBand (control);
    const auto start = centreOf (band);
    dragChild (band, control, start, { start - juce::Point<float> (0.0f, 10.0f), start - juce::Point<float> (0.0f, 30.0f) });

    EXPECT_GT (plain (set().midGain), 0.35f);
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);
    EXPECT_EQ (control.getSettings().midGain, plain (set().midGain)) << "the curve reads the new gain at once";
}

//==============================================================================
/** The control on its own under a look-and-feel in a scheme's colours, its curve in the scheme's accent. */
struct SchemeCase
{
    const char* name;
    tovik::ColourScheme scheme;
};

const SchemeCase schemes[] { { "light", tovik::ColourScheme::light() }, { "dark", tovik::ColourScheme::dark() } };

struct SettingCase
{
    const char* name;
    dampingDisplay::Settings settings;
};

const SettingCase settingCases[] {
    { "default", {} },
    // Every gain at its floor: a flat curve at -20 dB.
    { "floor", { 300.0f, 3000.0f, 0.1f, 0.1f, 0.1f } },
    // Crossovers at the ends of their ranges and a deep mid band.
    { "dip", { 20.0f, 20000.0f, 1.0f, 0.1f, 1.0f } },
    // Crossed crossovers with both outer bands cut.
    { "crossed", { 6000.0f, 150.0f, 0.1f, 1.0f, 0.1f } },
};

constexpr int snapshotWidth = 180, snapshotHeight = 87;

class DampingFilterPictures : public DampingFilterControlTest
{
protected:
    void show (const tovik::ColourScheme& scheme)
    {
        lookAndFeel.colourScheme = scheme;
        lookAndFeel.applyColourScheme();
        control->setLookAndFeel (&lookAndFeel);
        control->setColour (tovik::accentColourId, scheme.accent);
        control->setSize (snapshotWidth, snapshotHeight);
    }

    void TearDown() override
    {
        control->setLookAndFeel (nullptr);
        control.reset();
        DampingFilterControlTest::TearDown();
    }

    tovik::VerbLookAndFeel lookAndFeel;
    std::unique_ptr<DampingFilterControl> control = std::make_unique<DampingFilterControl> (processor.parameterManager);
};

TEST_F (DampingFilterPictures, DefaultAndExtremeSettingsInBothSchemes)
{
    using namespace dampingDisplay;

    for (const auto& s : schemes)
    {
        show (s.scheme);
        const auto c = colours (s.scheme, s.scheme.accent, std::nullopt);

        for (const auto& setting : settingCases)
        {
            SCOPED_TRACE (juce::String (s.name) + " " + setting.name);
            setDamping (setting.settings);
            const auto image = snapshot (*control, 1.0f, juce::String ("-") + s.name + "-" + setting.name);

            // Background between the grid lines: between 20 and 30 Hz, between +6 and 0 dB.
            EXPECT_PIXEL_NEAR (image, juce::roundToInt (xForFrequency (24.5f, snapshotWidth)), 8, c.background, 2);

            // The curve crosses each column once, where the response puts it: the accent colour there and
            // nowhere else in the column.
            for (const auto f : { 40.0f, 949.0f, 12000.0f })
            {
                const auto x = juce::roundToInt (xForFrequency (f, snapshotWidth));
                const auto y = yForDecibels (responseDecibels (setting.settings, f), snapshotHeight);
                const auto near = countPixelsNear (image, { x, juce::roundToInt (y) - 3, 1, 7 }, s.scheme.accent, 40);
                const auto column = countPixelsNear (image, { x, 1, 1, snapshotHeight - 2 }, s.scheme.accent, 40);
                EXPECT_GE (near, 1) << f << " Hz at y " << y;
                EXPECT_EQ (column, near) << f << " Hz";
            }

            // Both crossover lines in the outline colour across the inner height.
            for (const auto f : { setting.settings.loFreq, setting.settings.hiFreq })
            {
                const auto x = static_cast<int> (xForFrequency (f, snapshotWidth));
                const juce::Rectangle<int> strip (x - 1, 1, 3, snapshotHeight - 2);
                EXPECT_GE (countPixelsNear (image, strip, c.outline, 110), snapshotHeight - 10) << f << " Hz";
            }
        }

        // The frame along the edges, mostly outline.
        const auto image = snapshot (*control, 2.0f, juce::String ("-") + s.name);
        // At scale 2 the 1.1-pixel frame, from 0.45 to 1.55, covers device pixels 1 and 2 along every edge.
        EXPECT_GE (countPixelsNear (image, { 1, 0, 2, 2 * snapshotHeight }, c.outline, 40), 4 * snapshotHeight - 8);
        EXPECT_GE (countPixelsNear (image, { 0, 2 * snapshotHeight - 3, 2 * snapshotWidth, 2 }, c.outline, 40), 4 * snapshotWidth - 8);
    }
}

TEST_F (DampingFilterPictures, HoveredHandleShowsItsStrip)
{
    using namespace dampingDisplay;
    const auto scheme = tovik::ColourScheme::light();
    show (scheme);
    const auto c = colours (scheme, scheme.accent, std::nullopt);

    EditorProbe::lowCrossover (*control).hovered = true;
    const auto image = snapshot (*control);
    const auto x = xForFrequency (300.0f, snapshotWidth);

    // The strip 6 pixels wide around the crossover, clear of the grid lines and the curve.
    EXPECT_PIXEL_NEAR (image, juce::roundToInt (x - 2.0f), juce::roundToInt (yForDecibels (-15.0f, snapshotHeight)), c.hover, 2);
    EXPECT_PIXEL_NEAR (image, juce::roundToInt (x + 1.5f), juce::roundToInt (yForDecibels (-15.0f, snapshotHeight)), c.hover, 2);
    EXPECT_PIXEL_NEAR (image, juce::roundToInt (xForFrequency (3000.0f, snapshotWidth) - 2.0f), juce::roundToInt (yForDecibels (-15.0f, snapshotHeight)),
                       c.background, 2)
        << "the other handle is not hovered";
}

TEST_F (DampingFilterPictures, FreezeTintShiftsEverythingButTheCurve)
{
    using namespace dampingDisplay;

    for (const auto& s : schemes)
    {
        SCOPED_TRACE (s.name);
        show (s.scheme);

        // The editor's Freeze tint: the scheme's freeze colour at alpha 0x17, more saturated, 90 % of that alpha.
        const auto tint = s.scheme.freezeTint.withAlpha (static_cast<juce::uint8> (0x17)).withMultipliedSaturation (1.5f).withMultipliedAlpha (0.9f);

        // All gains at the floor put the curve at -20 dB, y = 74.67: row 74 lies wholly inside the 1.8-pixel stroke.
        setDamping ({ 300.0f, 3000.0f, 0.1f, 0.1f, 0.1f });
        const auto plainImage = snapshot (*control, 1.0f, juce::String ("-plain-") + s.name);
        control->setColour (tovik::tintColourId, tint);
        const auto tintedImage = snapshot (*control, 1.0f, juce::String ("-tinted-") + s.name);
        control->removeColour (tovik::tintColourId);

        const auto plain = colours (s.scheme, s.scheme.accent, std::nullopt);
        const auto tinted = colours (s.scheme, s.scheme.accent, tint);
        const auto backgroundX = juce::roundToInt (xForFrequency (24.5f, snapshotWidth));

        for (const auto x : { 10, 60, 100, 170 })
        {
            EXPECT_PIXEL_NEAR (plainImage, x, 74, s.scheme.accent, 0);
            EXPECT_PIXEL_NEAR (tintedImage, x, 74, s.scheme.accent, 0) << "the curve keeps its colour";
        }

        EXPECT_PIXEL_NEAR (plainImage, backgroundX, 8, plain.background, 1);
        EXPECT_PIXEL_NEAR (tintedImage, backgroundX, 8, tinted.background, 1);
        EXPECT_NE (plainImage.getPixelAt (backgroundX, 8), tintedImage.getPixelAt (backgroundX, 8));
    }
}

TEST_F (DampingFilterControlTest, InTheEditorTheCurveTakesTheAccentGradientInBothSchemes)
{
    auto editor = std::make_unique<VerbAudioProcessorEditor> (processor);
    auto& control = EditorProbe::dampingFilterControl (*editor);

    for (const auto dark : { false, true })
    {
        SCOPED_TRACE (dark ? "dark" : "light");
        auto* toggle = editor->getSchemeToggle();
        ASSERT_NE (toggle, nullptr);

        if (toggle->getToggleState() != dark)
        {
            toggle->triggerClick();
            sylvane::test::deliverPostedMessages();
        }

        ASSERT_EQ (toggle->getToggleState(), dark);

        const auto scheme = dark ? tovik::ColourScheme::dark() : tovik::ColourScheme::light();
        const auto curve = control.findColour (tovik::accentColourId);
        EXPECT_NE (curve, scheme.accent) << "a colour along the gradient, not the plain accent";

        const auto image = snapshot (control, 1.0f, dark ? "-dark" : "-light");
        const auto y = juce::roundToInt (dampingDisplay::yForDecibels (0.0f, control.getHeight()));
        EXPECT_GE (countPixelsNear (image, { 2, y - 1, control.getWidth() - 4, 2 }, curve, 40), control.getWidth() - 8);
        EXPECT_PIXEL_NEAR (image, 5, 8, scheme.displayBackground, 2);
    }
}

} // namespace

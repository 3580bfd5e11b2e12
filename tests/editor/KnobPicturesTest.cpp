// The editor's knobs and box sliders as drawn: every section at the ends and the middle of every range, in both
// colour schemes. Pictures go to the build folder; a few pixels of the value arcs and bands are checked.

#include "editor/EditorTest.h"

#include "editor/VerbAudioProcessorEditor.h"
#include "framework/ui/ColourIds.h"
#include "processor/VerbAudioProcessor.h"
#include "resources/ProductConstants.h"

#include <memory>

namespace
{
using sylvane::test::countPixelsNear;
using sylvane::test::EditorTest;

struct KnobPictures : public EditorTest
{
    KnobPictures()
    {
        processor.parameterManager.tooltips.setValue (true, nullptr);
    }

    juce::Slider* slider (VerbAudioProcessorEditor& editor, const juce::String& identifier)
    {
        for (auto& entry : processor.parameterManager.getParameterSet<ParameterSet>().group.entries)
            if (entry.parameter != nullptr && entry.parameter->identifier == identifier)
                return dynamic_cast<juce::Slider*> (editor.widgetOf (*entry.parameter));

        return nullptr;
    }

    /** Moves every parameter knob and box of the editor to the same proportion of its range, as a drag would. */
    void setAllSliders (VerbAudioProcessorEditor& editor, double proportion)
    {
        for (auto& entry : processor.parameterManager.getParameterSet<ParameterSet>().group.entries)
            if (entry.parameter != nullptr)
                if (auto* s = dynamic_cast<juce::Slider*> (editor.widgetOf (*entry.parameter)))
                    s->setValue (s->proportionOfLengthToValue (proportion), juce::sendNotificationSync);

        sylvane::test::deliverPostedMessages();
    }

    /** The pixels of the slider's area in the editor's picture that show its own value colour. */
    static int valuePixels (VerbAudioProcessorEditor& editor, const juce::Image& image, juce::Slider& s)
    {
        const auto area = editor.getLocalArea (&s, s.getLocalBounds());
        return countPixelsNear (image, area, s.findColour (juce::Slider::rotarySliderFillColourId), 6);
    }

    VerbAudioProcessor processor;
};
} // namespace

TEST_F (KnobPictures, EverySectionAtTheEndsAndTheMiddleInBothSchemes)
{
    for (const auto dark : { false, true })
    {
        processor.parameterManager.scheme.setValue (dark, nullptr);
        auto editor = std::make_unique<VerbAudioProcessorEditor> (processor);
        const auto scheme = juce::String (dark ? "dark" : "light");

        auto* mix = slider (*editor, "mix");           // a unipolar knob
        auto* modDepth = slider (*editor, "modDepth"); // another one, in another section
        auto* hiCut = slider (*editor, "hiCut");       // a box whose band runs from its end
        auto* outGain = slider (*editor, "outGain");   // a box whose band runs from its middle
        auto* loCut = slider (*editor, "loCut");       // a box whose band runs from its start
        ASSERT_TRUE (mix != nullptr && modDepth != nullptr && hiCut != nullptr && outGain != nullptr && loCut != nullptr);

        for (const auto proportion : { 0.0, 0.5, 1.0 })
        {
            SCOPED_TRACE (scheme + " at " + juce::String (proportion));
            setAllSliders (*editor, proportion);
            ASSERT_NEAR (mix->valueToProportionOfLength (mix->getValue()), proportion, 1.0e-6);

            const auto image = snapshot (*editor, 1.0f, "-" + scheme + "-" + juce::String (proportion, 1));
            snapshot (*editor, 2.0f, "-" + scheme + "-" + juce::String (proportion, 1));

            const auto atStart = juce::approximatelyEqual (proportion, 0.0);
            const auto atEnd = juce::approximatelyEqual (proportion, 1.0);

            // A unipolar knob's value arc: absent at its start, longest at its end.
            for (auto* knob : { mix, modDepth })
            {
                SCOPED_TRACE (knob->getName());

                if (atStart)
                    EXPECT_EQ (valuePixels (*editor, image, *knob), 0);
                else
                    EXPECT_GT (valuePixels (*editor, image, *knob), atEnd ? 80 : 30);
            }

            // The boxes: no band at their neutral points, a band elsewhere.
            EXPECT_EQ (valuePixels (*editor, image, *hiCut) == 0, atEnd);
            EXPECT_EQ (valuePixels (*editor, image, *loCut) == 0, atStart);
            EXPECT_EQ (valuePixels (*editor, image, *outGain) == 0, ! atStart && ! atEnd);
        }

        // The arc grows with the value.
        setAllSliders (*editor, 0.5);
        const auto half = valuePixels (*editor, sylvane::test::renderComponent (*editor), *mix);
        setAllSliders (*editor, 1.0);
        const auto full = valuePixels (*editor, sylvane::test::renderComponent (*editor), *mix);
        EXPECT_GT (full, half + 20);
    }
}

namespace
{
/** The slider forms of the kit side by side, for a person to look at. */
class SliderForms : public juce::Component
{
public:
    SliderForms()
    {
        product.colourScheme = tovik::ColourScheme::dark();
        product.applyColourScheme();
        box.colourScheme = tovik::ColourScheme::dark();
        box.applyColourScheme();

        const auto add = [this] (tovik::Slider& s, juce::LookAndFeel& formLookAndFeel, double minimum, double value)
        {
            s.setLookAndFeel (&formLookAndFeel);
            s.setRange (minimum, 1.0);
            s.setValue (value, juce::dontSendNotification);
            s.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
            addAndMakeVisible (s);
        };

        add (kitKnob, kit, 0.0, 0.7);
        kitKnob.showCornerBrackets = true;
        add (plainKnob, product, 0.0, 0.7);
        add (hoveredKnob, product, 0.0, 0.7);
        hoveredKnob.hovered = true;
        add (tintedKnob, product, 0.0, 0.7);
        tintedKnob.setColour (tovik::tintColourId, tovik::ColourScheme::dark().freezeTint.withAlpha (0.35f));
        add (disabledKnob, product, 0.0, 0.7);
        disabledKnob.setEnabled (false);
        add (bipolarKnob, product, -1.0, -0.4);
        add (plainBox, box, -1.0, 0.6);
        add (hoveredBox, box, -1.0, -0.6);
        hoveredBox.hovered = true;
        add (tintedBox, box, 0.0, 0.3);
        tintedBox.setColour (tovik::tintColourId, tovik::ColourScheme::dark().infiniteTint.withAlpha (0.35f));
        add (bar, kit, -1.0, 0.5);
        bar.setSliderStyle (juce::Slider::LinearBar);
        bar.setColour (juce::Slider::trackColourId, tovik::ColourScheme::dark().accent);
        add (linear, kit, 0.0, 0.6);
        linear.setSliderStyle (juce::Slider::LinearHorizontal);
        linear.setColour (juce::Slider::trackColourId, tovik::ColourScheme::dark().accent);

        setOpaque (true);
        setSize (6 * 60, 2 * 60 + 30);
    }

    ~SliderForms() override
    {
        for (auto* s : sliders())
            s->setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override { g.fillAll (tovik::ColourScheme::dark().background); }

    void resized() override
    {
        const auto knobs = std::initializer_list<tovik::Slider*> { &kitKnob, &plainKnob, &hoveredKnob, &tintedKnob,
                                                                   &disabledKnob, &bipolarKnob };
        auto x = 0;

        for (auto* s : knobs)
            s->setBounds (x++ * 60 + 5, 5, 50, 50);

        x = 0;

        for (auto* s : { &plainBox, &hoveredBox, &tintedBox })
            s->setBounds (x++ * 60 + 5, 65, 50, 40);

        bar.setBounds (185, 70, 80, 16);
        linear.setBounds (275, 65, 80, 30);
    }

    std::vector<tovik::Slider*> sliders()
    {
        return { &kitKnob, &plainKnob, &hoveredKnob, &tintedKnob, &disabledKnob, &bipolarKnob, &plainBox, &hoveredBox,
                 &tintedBox, &bar, &linear };
    }

    tovik::TovikLookAndFeelV1 kit;
    tovik::VerbLookAndFeel product;
    tovik::VerbBoxSliderLookAndFeel box;
    tovik::Slider kitKnob, plainKnob, hoveredKnob, tintedKnob, disabledKnob, bipolarKnob, plainBox, hoveredBox, tintedBox,
        bar, linear;
};
} // namespace

TEST_F (KnobPictures, TheKitsSliderFormsWithHoverTintAndDisabled)
{
    SliderForms forms;
    const auto image = snapshot (forms, 3.0f);

    // The discs at the same spot of three knobs: plain, hovered (a dark disc darkens), tinted.
    const auto disc = tovik::ColourScheme::dark().sliderBackground;
    const auto probe = [&image] (const juce::Component& c) { return image.getPixelAt ((c.getX() + 25) * 3, (c.getY() + 15) * 3); };
    EXPECT_EQ (probe (forms.plainKnob), disc);
    EXPECT_EQ (probe (forms.hoveredKnob), disc.withMultipliedLightness (0.95f));
    EXPECT_EQ (probe (forms.tintedKnob), disc.overlaidWith (forms.tintedKnob.findColour (tovik::tintColourId)));
}

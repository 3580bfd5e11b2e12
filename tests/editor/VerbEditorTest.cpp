// The product's editor: construction, tooltips, the places of the pieces outside the panels, the colour-scheme
// switch, the tooltip toggle and several editors at once. Pictures of the whole editor go to the build folder.

#include "editor/EditorTest.h"

#include "editor/VerbAudioProcessorEditor.h"
#include "framework/ui/Alert.h"
#include "framework/ui/PresetBrowser.h"
#include "processor/VerbAudioProcessor.h"
#include "resources/ProductConstants.h"
#include "support/AlertDriver.h"
#include "support/EditorProbe.h"
#include "support/KitProbe.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

using tovik::KitProbe;

namespace
{
using sylvane::test::countPixelsNear;
using sylvane::test::AlertDriver;
using sylvane::test::EditorTest;

// The background colours of the light and dark schemes, compared against the background
// component's colour and against rendered pixels across these tests.
const juce::Colour lightBackground (0xffb5b6ba);
const juce::Colour darkBackground (0xff2b2d30);

/** The help text after each parameter's name in its widget's tooltip. */
const std::map<juce::String, juce::String>& helpTexts()
{
    // Built once, on the first call, and returned by reference. Each key must match a parameter
    // identifier exactly: the tooltip test requires exactly one entry per parameter and no entries
    // beyond them.
    static const std::map<juce::String, juce::String> texts {
        { "inWidth", juce::CharPointer_UTF8 ("Stereo width of the input signal. 0% \xe2\x80\x93 sum to mono, 100% \xe2\x80\x93 preserve full width, -100% - swap left and right") },
        { "hiCut", "Cutoff of the high-cut filter applied at diffuser input" },
        { "loCut", "Cutoff of the low-cut filter applied at diffuser input" },
        { "stages", juce::CharPointer_UTF8 ("The number of allpass diffuser stages to use. More stages \xe2\x80\x93 more diffusion and longer decay") },
        { "shape", juce::CharPointer_UTF8 ("Affects the amount of diffusion and envelope of the resulting reverb. Try .85\xe2\x80\x93.99 for long decays or around .6 for 'reverse' effect") },
        { "distance", juce::CharPointer_UTF8 ("Delay time of the first diffusion stage. Higher \xe2\x80\x93 longer decay, neutral response, lower \xe2\x80\x93 metallic or boxy") },
        { "spread", "Spacing between succesive diffusion stages relative to the first" },
        { "sizeLink", "Makes the Spread parameter follow Distance. The resulting coupled parameter can be thought of as reverb size" },
        { "stereo", "Controls the time offsets between parallels stages for the left and right channels" },
        { "inertia", "Controls the amount of time it takes for new Distance and/or Spread values to settle" },
        { "fb", "The amount of feedback around the allpass diffuser sylvane. More feedback = longer decay" },
        { "fbPol", "Flips the signal polarity with each pass through the feedback loop" },
        { "xFb", "Swaps left and right channels of the feedback signal. May be used for stereo effects and more complex modulation" },
        { "inf", "Sets feedback to 100% for infinite reverb while still letting new signals in" },
        { "freeze", "Sets feedback to 100%, stops accepting incoming signal, modulation and progressive damping of the recirculating signal" },
        { "predly", "Delay time applied before sending the input signal through the diffusion sylvane" },
        { "dly", "Delay time applied before feeding back the output of the diffusion sylvane to its input" },
        { "dlySync", "Enables setting the Predelay and Delay as rhythmic subdivisions of the host tempo" },
        { "dlyLink", "Makes the delay time follow the predelay time" },
        { "modRate", "Average rate of random modulation of diffusion stages' delay times" },
        { "modDepth", "The amount of pitch change induced by random modulation" },
        { "loGain", "Low frequency shelving gain at diffuser output. With feedback, each pass will have progressively less lows" },
        { "midGain", "Mid frequency shelving gain at diffuser output. With feedback, each pass will have progressively less mids" },
        { "hiGain", "High frequency shelving gain at diffuser output. With feedback, each pass will have progressively less highs" },
        { "loFreq", "Crossover frequency for the low and mid frequency bands" },
        { "hiFreq", "Crossover frequency for the mid and high frequency bands" },
        { "mix", juce::CharPointer_UTF8 ("Blend between the dry and wet signals. 0% \xe2\x80\x93 dry only, 50% \xe2\x80\x93 equal amounts of both, 100% \xe2\x80\x93 wet only") },
        { "mixLock", "If on, the Mix setting will not change when switching presets" },
        { "outGain", "Reduce if the output level is too high" },
    };
    return texts;
}

// Returns a marker string rather than an empty one for a component that is not a TooltipClient, so
// a failed equality shows in its message why the tooltip was missing.
juce::String tooltipOf (juce::Component* component)
{
    auto* client = dynamic_cast<juce::TooltipClient*> (component);
    return client != nullptr ? client->getTooltip() : juce::String ("<no tooltip client>");
}

// The fixture owns one processor, so editors opened within a test share its parameter manager, and
// any setting a test changes before open() shapes the editor it builds.
struct VerbEditorTest : public EditorTest
{
    // Every test starts in the light scheme with tooltips shown. The 740×312 design size assumed
    // throughout includes the tooltip bar's strip; with tooltips off, the same width gives 294.
    VerbEditorTest()
    {
        processor.parameterManager.scheme.setValue (false, nullptr);
        processor.parameterManager.tooltips.setValue (true, nullptr);
    }

    // Builds a fresh editor over the fixture's processor on each call. A test that opens a second
    // one holds both at once.
    std::unique_ptr<VerbAudioProcessorEditor> open() { return std::make_unique<VerbAudioProcessorEditor> (processor); }

    // Searches the parameter set's entries linearly by identifier and asks the editor for that
    // parameter's widget. Returns nullptr for an unknown identifier, so callers assert before
    // dereferencing.
    juce::Component* widget (VerbAudioProcessorEditor& editor, const juce::String& identifier)
    {
        for (auto& entry : processor.parameterManager.getParameterSet<ParameterSet>().group.entries)
            if (entry.parameter != nullptr && entry.parameter->identifier == identifier)
                return editor.widgetOf (*entry.parameter);

        return nullptr;
    }

    /** A component's bounds in the content component's coordinates. */
    static juce::Rectangle<int> inContent (VerbAudioProcessorEditor& editor, juce::Component& component)
    {
        // Converts bounds from the component's parent into content coordinates, so positions can
        // be compared across different nesting levels and stay unchanged when the content is
        // scaled.
        return EditorProbe::content (editor).getLocalArea (component.getParentComponent(), component.getBounds());
    }

    /** Clicks a toggle as a user's click does: its toggle state flips, its listeners and its onClick run. */
    static void click (juce::Button* button)
    {
        ASSERT_NE (button, nullptr);
        button->triggerClick();
        // Runs the messages the click posted, so changes that are applied asynchronously are in
        // place before the caller's expectations are checked.
        sylvane::test::deliverPostedMessages();
    }

    VerbAudioProcessor processor;
};

// The editor opens at 740×312, split into a 40-pixel top bar and a 272-pixel main panel (40 + 272
// = 312). The background spans the whole window.
TEST_F (VerbEditorTest, OpensAtTheDesignSizeWithItsPiecesInPlace)
{
    auto editor = open();

    EXPECT_EQ (editor->getWidth(), 740);
    EXPECT_EQ (editor->getHeight(), 312);
    EXPECT_EQ (EditorProbe::topBar (*editor).getBounds(), juce::Rectangle<int> (0, 0, 740, 40));
    EXPECT_EQ (EditorProbe::mainPanel (*editor).getBounds(), juce::Rectangle<int> (0, 40, 740, 272));
    EXPECT_EQ (EditorProbe::background (*editor).getBounds(), juce::Rectangle<int> (0, 0, 740, 312));
    EXPECT_EQ (EditorProbe::background (*editor).getParentComponent(), editor.get());
    // Index 0 among the editor's children is painted first, which puts the background under every
    // other piece.
    EXPECT_EQ (editor->getIndexOfChildComponent (&EditorProbe::background (*editor)), 0) << "behind everything";
    EXPECT_EQ (EditorProbe::topBar (*editor).margins, juce::BorderSize<int> (6, 11, 6, 7));

    // The meters are what the timer refreshes.
    const auto& updateables = EditorProbe::timerUpdateables (*editor);
    // Exactly two, in this order, so nothing else is refreshed by the timer.
    ASSERT_EQ (updateables.size(), 2u);
    EXPECT_EQ (updateables[0], &EditorProbe::inputMeter (*editor));
    EXPECT_EQ (updateables[1], &EditorProbe::outputMeter (*editor));
}

// Each tooltip is the parameter's name, then " | ", then its help text, for example "Mix | Blend
// between the dry and wet signals…".
TEST_F (VerbEditorTest, EveryParameterWidgetCarriesItsNameAndHelpAsTooltip)
{
    auto editor = open();
    int checked = 0;

    for (auto& entry : processor.parameterManager.getParameterSet<ParameterSet>().group.entries)
    {
        ASSERT_NE (entry.parameter, nullptr);
        const auto& identifier = entry.parameter->identifier;
        SCOPED_TRACE (identifier);

        auto* component = editor->widgetOf (*entry.parameter);
        ASSERT_NE (component, nullptr);
        EXPECT_EQ (component->getName(), entry.parameter->name);
        // A parameter with no entry in the help map fails here, before .at() could throw.
        ASSERT_EQ (helpTexts().count (identifier), 1u);
        EXPECT_EQ (tooltipOf (component), entry.parameter->name + " | " + helpTexts().at (identifier));
        ++checked;
    }

    // Each parameter was checked once and each had an entry, so an equal count also means the map
    // holds no help text for a parameter that does not exist.
    EXPECT_EQ (checked, static_cast<int> (helpTexts().size()));

    // Besides the parameter widgets, four more components carry help: the stage-delay display, the
    // damping filter control, and the two top-bar toggles. The one-line tooltip test counts on
    // these four.
    EXPECT_EQ (tooltipOf (&EditorProbe::sizeVisualiser (*editor)), "Visualizes the delay times of diffuser stages");
    EXPECT_EQ (EditorProbe::sizeVisualiser (*editor).getName(), "Stage Delays");
    EXPECT_EQ (tooltipOf (&EditorProbe::dampingFilterControl (*editor)),
               "Damping Filter Response | Drag vertical lines to adjust crossover frequencies. Drag up and down to adjust shelving gains");
    EXPECT_EQ (tooltipOf (editor->getSchemeToggle()), "Toggle between UI color schemes");
    EXPECT_EQ (tooltipOf (editor->getTooltipsToggle()),
               "Show/hide tooltips in the bottom of the plugin window. For more details, refer to the manual");
}

TEST_F (VerbEditorTest, LayoutAtTheDesignSizeIsDumpedAndItsFixedPlacesHold)
{
    auto editor = open();
    auto& content = EditorProbe::content (*editor);

    // Every section, nested panel and widget, for a person to read.
    juce::String dump;
    // A recursive lambda needs std::function so it can call itself by name. Each line holds the
    // indent, the name or type, any panel title, and the bounds in content coordinates.
    std::function<void (juce::Component&, int)> walk = [&] (juce::Component& component, int depth)
    {
        // Unnamed components fall back to typeid's name, which is implementation-defined and may
        // be mangled. The dump is for reading, not for comparison.
        dump << juce::String::repeatedString ("  ", depth) << (component.getName().isNotEmpty() ? component.getName() : juce::String ("<") + typeid (component).name() + ">");

        if (auto* panel = dynamic_cast<tovik::FlexPanel*> (&component))
            if (panel->getTitleLabel().getText().isNotEmpty())
                dump << " \"" << panel->getTitleLabel().getText() << "\"";

        dump << " " << inContent (*editor, component).toString() << "\n";

        for (auto* child : component.getChildren())
            walk (*child, depth + 1);
    };
    walk (content, 0);
    const auto file = sylvane::test::pngFolder().getChildFile ("editor-layout-740x312.txt");
    // The test stops if the dump cannot be written, since the layout file is one of its outputs.
    ASSERT_TRUE (file.replaceWithText (dump));
    std::cout << "Layout: " << file.getFullPathName() << std::endl;

    // Mix Lock sits on the Mix knob: 29 pixels left of and 37 above its bottom-right corner.
    auto* mix = widget (*editor, "mix");
    auto* mixLock = widget (*editor, "mixLock");
    ASSERT_NE (mix, nullptr);
    ASSERT_NE (mixLock, nullptr);
    // The toggle is a direct child of the content, not of the Mix knob's panel. Its getPosition()
    // is therefore already in content coordinates and can be compared with the knob's converted
    // bounds.
    EXPECT_EQ (mixLock->getParentComponent(), &content);
    const auto knob = inContent (*editor, *mix);
    EXPECT_EQ (mixLock->getPosition(), juce::Point<int> (knob.getRight() - 29, knob.getBottom() - 37));
    // mixLock's getBounds() is in content coordinates, because its parent is the content, so it
    // can be intersected with the converted Output panel bounds directly.
    EXPECT_TRUE (inContent (*editor, *EditorProbe::outputPanel (*editor)).intersects (mixLock->getBounds()));

    // The meters lie over the titles of "Input" and "Output": 2 right of the label's left edge, their bottom 2 above
    // the label's bottom.
    for (const auto& [meter, section] : { std::pair { &EditorProbe::inputMeter (*editor), EditorProbe::inputPanel (*editor) },
                                          std::pair { &EditorProbe::outputMeter (*editor), EditorProbe::outputPanel (*editor) } })
    {
        ASSERT_NE (section, nullptr);
        auto& title = section->getTitleLabel();
        SCOPED_TRACE (title.getText());
        // Both meters hang off the main panel, whatever section panel they overlap.
        EXPECT_EQ (meter->getParentComponent(), &EditorProbe::mainPanel (*editor));
        const auto label = inContent (*editor, title);
        const auto placed = inContent (*editor, *meter);
        // As laid out here, the 63×8 meter's top is 6 pixels above the label's bottom edge. Its
        // bottom is then 6 − 8 = 2 pixels below that edge.
        EXPECT_EQ (placed, juce::Rectangle<int> (label.getX() + 2, label.getBottom() - 6, 63, 8));
    }

    // The tooltip bar: 10 pixels in from each side, 6 below the stage-delay display, one line high.
    const auto display = inContent (*editor, EditorProbe::sizeVisualiser (*editor));
    // 740 − 2 × 10 = 720 wide and 15 tall, placed 6 below the display's bottom in content
    // coordinates. It must still end within the design height of 312.
    EXPECT_EQ (EditorProbe::tooltipBar (*editor).getBounds(), juce::Rectangle<int> (10, display.getBottom() + 6, 720, 15));
    EXPECT_LE (EditorProbe::tooltipBar (*editor).getBottom(), 312);
    EXPECT_GT (display.getWidth(), 136) << "the display row stretches the display";

    // The icon strip sits at the right end of the top bar.
    auto strip = EditorProbe::iconStrip (*editor);
    ASSERT_NE (strip, nullptr);
    EXPECT_EQ (strip->getParentComponent(), &EditorProbe::topBar (*editor));
    // The 7 is the top bar's right margin from its BorderSize (top 6, left 11, bottom 6, right 7),
    // so the strip ends flush with that margin.
    EXPECT_EQ (strip->getRight(), 740 - 7);
}

TEST_F (VerbEditorTest, PositionsStayInDesignCoordinatesWhenTheWindowGrows)
{
    auto editor = open();
    const auto display = inContent (*editor, EditorProbe::sizeVisualiser (*editor));

    // 1110×468 is exactly 1.5 × 740×312. The content keeps its design bounds and is drawn through
    // a 1.5 scale transform, while the background alone takes the real window size.
    editor->setSize (1110, 468);
    EXPECT_EQ (EditorProbe::content (*editor).getBounds(), juce::Rectangle<int> (0, 0, 740, 312));
    EXPECT_EQ (EditorProbe::content (*editor).getTransform(), juce::AffineTransform::scale (1.5f));
    EXPECT_EQ (inContent (*editor, EditorProbe::sizeVisualiser (*editor)), display);
    // The bar's Y is ignored, but its X, width and height stay at design values, since scaling
    // happens in the transform and not in the layout.
    EXPECT_EQ (EditorProbe::tooltipBar (*editor).getBounds().withY (0), juce::Rectangle<int> (10, 0, 720, 15));
    EXPECT_EQ (EditorProbe::background (*editor).getBounds(), juce::Rectangle<int> (0, 0, 1110, 468));

    // A window off the ratio (a host may size it so): the background covers all of it, also where the content
    // does not reach.
    for (const auto& size : { juce::Point<int> (740, 400), juce::Point<int> (500, 700), juce::Point<int> (1400, 420) })
    {
        // None of these three sizes keeps the 740:312 ratio. The content cannot fill them, and the
        // background must still cover the whole window.
        SCOPED_TRACE (size.toString());
        editor->setSize (size.x, size.y);
        EXPECT_EQ (EditorProbe::background (*editor).getBounds(), juce::Rectangle<int> (0, 0, size.x, size.y));

        // The bottom-left pixel lies outside the scaled content at each size. Finding the light
        // background there shows the background, not an empty window, fills the gap.
        const auto image = snapshot (*editor, 1.0f, "-" + juce::String (size.x) + "x" + juce::String (size.y));
        // The bottom-left corner lies outside the content at each of these sizes.
        EXPECT_PIXEL_NEAR (image, 1, size.y - 2, lightBackground, 2);
    }
}

TEST_F (VerbEditorTest, EveryHelpTextShowsWholeOnOneLineInTheTooltipBarAtEverySize)
{
    auto editor = open();
    auto& bar = EditorProbe::tooltipBar (*editor);

    // Every component of the content that has help to show: parameter widgets, displays, toggles, top-bar buttons.
    std::vector<juce::Component*> withHelp;
    std::function<void (juce::Component&)> collect = [&] (juce::Component& component)
    {
        // Every component in the content tree with a non-empty tooltip is collected, whatever its
        // kind.
        if (auto* client = dynamic_cast<juce::TooltipClient*> (&component); client != nullptr && client->getTooltip().isNotEmpty())
            withHelp.push_back (&component);

        for (auto* child : component.getChildren())
            collect (*child);
    };
    collect (EditorProbe::content (*editor));
    // The lower bound is one widget per help entry plus the four non-parameter components checked
    // in the tooltip test.
    ASSERT_GE (withHelp.size(), helpTexts().size() + 4);

    const auto minimumScale = juce::Font::getDefaultMinimumHorizontalScaleFactor();

    // 440 is the smallest allowed width (see the constrainer limits below), where the bar is
    // narrowest. 740 is the design width.
    for (const auto width : { 440, 740 })
    {
        editor->setSize (width, editor->designHeightForWidth (width));
        // For example, 440 / 740 ≈ 0.595, which converts design-pixel lengths into window pixels
        // for the ink checks below.
        const auto windowScale = static_cast<float> (width) / 740.0f;

        for (auto* component : withHelp)
        {
            // Shows the component's help in the bar as if the pointer rested on it. Every help
            // text must contain the " | " separator.
            bar.pollWith (component);
            const auto text = KitProbe::text (bar);
            SCOPED_TRACE (juce::String (width) + " wide: " + text);
            ASSERT_TRUE (text.contains ("|"));

            // On one line, narrowed no further than JUCE lets fitted text be.
            const auto layout = tovik::TooltipDisplayComponent::layoutOnOneLine (text, juce::Colours::black);
            ASSERT_EQ (layout.getNumLines(), 1);
            // The scale squeezes the one-line layout into the bar's width. Falling below JUCE's
            // default minimum horizontal scale would mean the text cannot be fitted legibly on one
            // line.
            const auto scale = tovik::TooltipDisplayComponent::horizontalScaleToFit (layout.getWidth(), static_cast<float> (bar.getWidth()));
            EXPECT_GE (scale, minimumScale);

            // Drawn: the ink reaches where the whole line ends, and stays inside the bar.
            const auto image = sylvane::test::renderComponent (*editor);
            const auto area = editor->getLocalArea (&bar, bar.getLocalBounds().toFloat()).getSmallestIntegerContainer();
            // Stays −1 if no pixel differs from the background, which then fails the check that
            // the line's end was drawn.
            int rightmostInk = -1;

            // The scan goes 10 pixels past the bar's right edge, capped at the image width, so ink
            // spilling out of the bar is caught by the next check.
            for (int x = area.getX(); x < juce::jmin (image.getWidth(), area.getRight() + 10); ++x)
                for (int y = area.getY(); y < area.getBottom(); ++y)
                    if (! sylvane::test::pixelNear (image, x, y, lightBackground, 40))
                        rightmostInk = x;

            // Where the line's end should appear in window pixels: the layout width, times the
            // fitting scale, times the window scale. The 8-pixel design tolerance is scaled the
            // same way.
            const auto lineEnd = static_cast<float> (area.getX()) + layout.getWidth() * scale * windowScale;
            EXPECT_LE (rightmostInk, area.getRight());
            EXPECT_GE (static_cast<float> (rightmostInk), lineEnd - 8.0f * windowScale) << "the end of the line is missing";

            // A bar with room below its line shows nothing there: the text is never wrapped.
            bar.setSize (bar.getWidth(), 45);
            const auto tall = sylvane::test::renderComponent (bar);
            bar.setSize (bar.getWidth(), 15);
            int inkBelow = 0;

            for (int y = 17; y < tall.getHeight(); ++y)
                for (int x = 0; x < tall.getWidth(); ++x)
                    inkBelow += tall.getPixelAt (x, y).getAlpha() > 40 ? 1 : 0;

            EXPECT_EQ (inkBelow, 0) << "a second line";

            // Each picture is named after the size and the text before " |", the widget's name,
            // made legal as a file name.
            sylvane::test::writePng (image.getClippedImage (area.expanded (4)),
                                         sylvane::test::currentTestName() + "-" + juce::String (width) + "-"
                                             + juce::File::createLegalFileName (text.upToFirstOccurrenceOf (" |", false, false)));
        }
    }
}

TEST_F (VerbEditorTest, AlertsAreLaidOutAtDesignSizeAndScaledWithTheContent)
{
    auto editor = open();
    AlertDriver::showOutOfReach (*editor);
    // Clicking the preset name button and pumping messages is what creates the preset browser. The
    // dialogs below are all opened through it.
    EditorProbe::topBar (*editor).presetNameButton.triggerClick();
    AlertDriver::pump();
    auto* browser = KitProbe::presetBrowser (EditorProbe::topBar (*editor));
    ASSERT_NE (browser, nullptr);

    const auto preset = processor.presetManager.getCurrentPreset();

    // Each panel has a way to open it and the label of the button that closes it, so every
    // iteration leaves no alert open.
    struct Panel
    {
        juce::String name;
        std::function<void()> show;
        juce::String dismiss;
    };

    const Panel panels[] {
        { "save", [&] { browser->showSaveDialog(); }, "Cancel" },
        { "delete", [&] { browser->showDeleteDialog ({ &preset }); }, "Cancel" },
        { "error", [&] { tovik::Alert::showAlert (*browser, "Error", "Failed to delete 3 presets", { { "OK", 2, false } }, nullptr); }, "OK" },
    };

    const auto inWindow = [&] (juce::Component& component)
    { return editor->getLocalArea (&component, component.getLocalBounds().toFloat()); };

    std::map<juce::String, juce::Rectangle<int>> atDesignSize;

    // The design width first: the other sizes show the same panel, scaled.
    for (const auto width : { 740, 440, 1800 })
    {
        editor->setSize (width, editor->designHeightForWidth (width));
        const auto scale = static_cast<float> (width) / 740.0f;

        for (const auto& p : panels)
        {
            SCOPED_TRACE (p.name + " at " + juce::String (width));
            p.show();
            auto* panel = AlertDriver::panel();
            ASSERT_NE (panel, nullptr);
            // Alerts are children of the scaled content, so their own bounds stay in design
            // coordinates at every window width.
            EXPECT_EQ (panel->getParentComponent(), &EditorProbe::content (*editor));

            if (width == 740)
                atDesignSize[p.name] = panel->getBounds();
            else
                EXPECT_EQ (panel->getBounds(), atDesignSize[p.name]) << "laid out as at the design size";

            const auto area = inWindow (*panel);
            // The panel's width on screen is its design width times the window scale. For example,
            // at 1800 it is 1800 / 740 ≈ 2.43 times wider.
            EXPECT_NEAR (area.getWidth(), static_cast<float> (panel->getWidth()) * scale, 0.01f);
            EXPECT_TRUE (editor->getLocalBounds().toFloat().contains (area)) << area.toString();

            std::vector<juce::Rectangle<float>> controls;

            if (auto* field = panel->getTextEditor (tovik::Alert::textFieldName))
                controls.push_back (inWindow (*field));

            for (auto* button : AlertDriver::buttons (*panel))
                controls.push_back (inWindow (*button));

            // The count includes the text field when the panel has one: 3 controls for save, 2 for
            // delete, 1 for error. Each control must lie inside the panel and overlap no other.
            EXPECT_EQ (controls.size(), p.name == "save" ? 3u : p.name == "delete" ? 2u : 1u);

            for (size_t i = 0; i < controls.size(); ++i)
            {
                EXPECT_TRUE (area.contains (controls[i])) << controls[i].toString();

                for (size_t j = i + 1; j < controls.size(); ++j)
                    EXPECT_FALSE (controls[i].intersects (controls[j])) << controls[i].toString() << " over " << controls[j].toString();
            }

            snapshot (*editor, 1.0f, "-" + p.name + "-" + juce::String (width));
            AlertDriver::press (*panel, p.dismiss);
            // Pressing the named button must close the panel, so the next panel opens with no
            // alert left over.
            EXPECT_TRUE (AlertDriver::openPanels().isEmpty());
        }
    }
}

TEST_F (VerbEditorTest, TooltipToggleShrinksAndGrowsTheWindowByTheBarsStrip)
{
    auto editor = open();
    auto* constrainer = editor->getConstrainer();

    // The width limits stay at 440–1800 in both tooltip states. Only the height limits and the
    // aspect ratio follow the design height.
    const auto expectLimits = [constrainer] (int minimumHeight, int maximumHeight, double ratio)
    {
        EXPECT_EQ (constrainer->getMinimumWidth(), 440);
        EXPECT_EQ (constrainer->getMinimumHeight(), minimumHeight);
        EXPECT_EQ (constrainer->getMaximumWidth(), 1800);
        EXPECT_EQ (constrainer->getMaximumHeight(), maximumHeight);
        EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), ratio);
    };

    click (editor->getTooltipsToggle());
    EXPECT_FALSE (processor.parameterManager.tooltips.get());
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 740, 294));
    // Without the bar the design is 740×294. The limits follow that ratio: 440 × 294 / 740 ≈ 174.8
    // → 175 and 1800 × 294 / 740 ≈ 715.1 → 715.
    expectLimits (175, 715, 740.0 / 294.0);
    EXPECT_EQ (EditorProbe::content (*editor).getHeight(), 294);
    EXPECT_EQ (KitProbe::text (EditorProbe::tooltipBar (*editor)), "");

    click (editor->getTooltipsToggle());
    EXPECT_TRUE (processor.parameterManager.tooltips.get());
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 740, 312));
    // With the bar back, 440 × 312 / 740 ≈ 185.5 → 186 and 1800 × 312 / 740 ≈ 758.9 → 759.
    expectLimits (186, 759, 740.0 / 312.0);

    editor->setSize (1110, 468);
    click (editor->getTooltipsToggle());
    // The bar's 18-pixel strip (312 − 294) is removed at the current scale: 18 × 1.5 = 27, and 468
    // − 27 = 441. The width is kept.
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1110, 441));
    click (editor->getTooltipsToggle());
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1110, 468));
}

TEST_F (VerbEditorTest, ANewEditorOpensInTheStoredTooltipStateAndSize)
{
    // The stored size, 1110×441, is the tooltip-off height at scale 1.5. The editor must open at
    // it, with the toggle off and the tooltip-off minimum height of 175.
    processor.parameterManager.tooltips.setValue (false, nullptr);
    processor.parameterManager.width.setValue (1110);
    processor.parameterManager.height.setValue (441);

    auto editor = open();
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1110, 441));
    ASSERT_NE (editor->getTooltipsToggle(), nullptr);
    EXPECT_FALSE (editor->getTooltipsToggle()->getToggleState());
    EXPECT_EQ (editor->getConstrainer()->getMinimumHeight(), 175);
}

TEST_F (VerbEditorTest, AnOverlaySilencesTheTooltipBarAndOnlyTheTooltipSettingWakesItWhenTheOverlayCloses)
{
    const juce::String help { "Stage Delays | Visualizes the delay times of diffuser stages" };

    // A fresh editor is built for each state, after the setting is stored, so each one opens in
    // that state.
    for (const auto tooltips : { true, false })
    {
        SCOPED_TRACE (tooltips ? "tooltips on" : "tooltips off");
        processor.parameterManager.tooltips.setValue (tooltips, nullptr);
        auto editor = open();
        auto& topBar = EditorProbe::topBar (*editor);
        auto& bar = EditorProbe::tooltipBar (*editor);
        const auto barText = [&]
        {
            bar.pollWith (&EditorProbe::sizeVisualiser (*editor));
            return KitProbe::text (bar);
        };
        juce::Component overlay;

        topBar.showOverlay (&overlay);
        EXPECT_EQ (overlay.getParentComponent(), &EditorProbe::content (*editor));
        // The overlay covers the area below the top bar. Its height follows the tooltip state: 272
        // with the bar, 272 − 18 = 254 without it.
        EXPECT_EQ (overlay.getBounds(), juce::Rectangle<int> (0, 40, 740, tooltips ? 272 : 254));
        EXPECT_EQ (barText(), juce::String());

        topBar.showOverlay (nullptr);
        // Closing the overlay restores the help text only if tooltips are on. The overlay itself
        // changes neither the setting nor the toggle.
        EXPECT_EQ (barText(), tooltips ? help : juce::String());
        EXPECT_EQ (processor.parameterManager.tooltips.get(), tooltips);
        EXPECT_EQ (editor->getTooltipsToggle()->getToggleState(), tooltips);

        // Switched while an overlay is shown, the setting takes the bar over once the overlay closes.
        topBar.showOverlay (&overlay);
        click (editor->getTooltipsToggle());
        EXPECT_EQ (barText(), juce::String());
        topBar.showOverlay (nullptr);
        // The click inverted the setting, so the expected text is the reverse of the first check.
        EXPECT_EQ (barText(), tooltips ? juce::String() : help);
    }
}

TEST_F (VerbEditorTest, SchemeSwitchRecoloursTheEditor)
{
    auto editor = open();
    auto& background = EditorProbe::background (*editor);
    EXPECT_EQ (background.findColour (tovik::BackgroundComponent::backgroundColourId), lightBackground);

    // The gradient starts at the widget box's top-left corner with the accent colour itself.
    auto* inWidth = widget (*editor, "inWidth");
    ASSERT_NE (inWidth, nullptr);
    const auto light = tovik::ColourScheme::light();
    const auto first = inWidth->findColour (juce::Slider::rotarySliderFillColourId);
    // Only the red channel is compared, within 12, since the gradient fill starts at the accent
    // colour but need not equal it exactly.
    EXPECT_LE (std::abs (first.getRed() - light.accent.getRed()), 12);

    click (editor->getSchemeToggle());
    EXPECT_TRUE (processor.parameterManager.scheme.get());
    EXPECT_EQ (background.findColour (tovik::BackgroundComponent::backgroundColourId), darkBackground);

    const auto dark = tovik::ColourScheme::dark();
    EXPECT_EQ (widget (*editor, "freeze")->findColour (juce::TextButton::buttonOnColourId), dark.freezeTint);
    EXPECT_EQ (widget (*editor, "inf")->findColour (juce::TextButton::buttonOnColourId), dark.infiniteTint);
    EXPECT_EQ (editor->getSchemeToggle()->findColour (juce::TextButton::buttonOnColourId), dark.controlText);
    EXPECT_EQ (editor->getTooltipsToggle()->findColour (juce::TextButton::buttonOnColourId), dark.accentSecondary);
    // The editor draws with JUCE's default look-and-feel, which at this point is the kit's own.
    // The reference dynamic_cast throws std::bad_cast if it is anything else.
    EXPECT_EQ (&editor->getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());
    EXPECT_EQ (dynamic_cast<tovik::TovikLookAndFeel&> (editor->getLookAndFeel()).colourScheme.background, darkBackground);

    // Running it again changes nothing.
    const auto before = widget (*editor, "mix")->findColour (juce::Slider::rotarySliderFillColourId);
    // The scheme parameter is unchanged since the click, so applying the scheme again must leave
    // the Mix fill where the click put it.
    editor->switchColourScheme();
    EXPECT_EQ (widget (*editor, "mix")->findColour (juce::Slider::rotarySliderFillColourId), before);
}

TEST_F (VerbEditorTest, PicturesOfTheWholeEditorInBothSchemesAtTwoSizes)
{
    for (const auto dark : { false, true })
    {
        processor.parameterManager.scheme.setValue (dark, nullptr);

        for (const auto width : { 740, 1110 })
        {
            const auto scheme = juce::String (dark ? "dark" : "light");
            SCOPED_TRACE (scheme + " " + juce::String (width));
            processor.parameterManager.width.setValue (width);
            // The stored height keeps the design ratio in integer arithmetic: 740 gives 312, and
            // 1110 × 312 / 740 gives 468.
            processor.parameterManager.height.setValue (width * 312 / 740);

            auto editor = open();
            ASSERT_EQ (editor->getWidth(), width);
            const auto image = snapshot (*editor, 1.0f, "-" + scheme + "-" + juce::String (width));
            ASSERT_EQ (image.getWidth(), width);

            // The background shows between the sections and at the far corners.
            const auto background = dark ? darkBackground : lightBackground;
            // Integer division: this is 1 at both 740 and 1110, so the first probe is at (2, 300)
            // in both pictures.
            const auto scale = width / 740;
            EXPECT_PIXEL_NEAR (image, 2 * scale, 300 * scale, background, 2);
            EXPECT_PIXEL_NEAR (image, width - 3, 300 * width / 740, background, 2);
            // Much of the picture must be background, for example more than 740 × 740 / 10 = 54760
            // pixels at the design width.
            EXPECT_GT (countPixelsNear (image, image.getBounds(), background, 2), width * width / 10);
        }
    }
}

TEST_F (VerbEditorTest, PicturesAtTheSmallestAndLargestSizesInBothSchemes)
{
    for (const auto dark : { false, true })
    {
        processor.parameterManager.scheme.setValue (dark, nullptr);

        // The smallest and largest sizes the constrainer allows with tooltips on.
        for (const auto size : { juce::Point<int> (440, 186), juce::Point<int> (1800, 759) })
        {
            const auto scheme = juce::String (dark ? "dark" : "light");
            SCOPED_TRACE (scheme + " " + juce::String (size.x));
            processor.parameterManager.width.setValue (size.x);
            processor.parameterManager.height.setValue (size.y);

            auto editor = open();
            ASSERT_EQ (editor->getWidth(), size.x);
            const auto image = snapshot (*editor, 1.0f, "-" + scheme + "-" + juce::String (size.x));

            // The whole design is scaled into the window: the background shows at the far bottom corners.
            const auto background = dark ? darkBackground : lightBackground;
            EXPECT_PIXEL_NEAR (image, 1, image.getHeight() - 3, background, 2);
            EXPECT_PIXEL_NEAR (image, size.x - 3, image.getHeight() - 3, background, 2);
        }
    }
}

TEST_F (VerbEditorTest, ClosingOneOfTwoEditorsLeavesTheOtherOnTheKitsLookAndFeel)
{
    // Two plug-in instances, each with its editor open, share JUCE's default look-and-feel.
    VerbAudioProcessor other;

    for (const auto closeNewer : { true, false })
    {
        SCOPED_TRACE (closeNewer ? "newer closed" : "older closed");
        auto older = open();
        auto newer = std::make_unique<VerbAudioProcessorEditor> (other);

        (closeNewer ? newer : older).reset();
        auto& remaining = closeNewer ? older : newer;

        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &remaining->getLookAndFeel());

        // What the remaining editor builds or draws without a parent finds the kit's look: a new panel's title
        // font, the tooltip bar's help text (a font JUCE resolves through its default look-and-feel).
        tovik::FlexPanel loose ({}, "Title", nullptr, {});
        EXPECT_EQ (loose.getTitleLabel().getFont().getTypefacePtr().get(), tovik::boldTypeface.get().get());

        auto& bar = EditorProbe::tooltipBar (*remaining);
        bar.pollWith (&EditorProbe::sizeVisualiser (*remaining));
        const auto image = snapshot (*remaining, 1.0f, closeNewer ? "-newer-closed" : "-older-closed");
        EXPECT_PIXEL_NEAR (image, 3, 150, lightBackground, 2);
        const auto text = bar.findColour (juce::TooltipWindow::textColourId);
        // The window is 200 pixels wide and starts 120 in from the bar's left. More than 20 pixels
        // near the bar's text colour show the help text was drawn with the kit's colours.
        EXPECT_GT (countPixelsNear (image, bar.getBounds().withTrimmedLeft (120).withWidth (200), text, 60), 20);
    }

    // Once every editor from the loop has gone out of scope, the default look-and-feel is no
    // longer the kit's own.
    EXPECT_EQ (dynamic_cast<tovik::TovikLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}
} // namespace

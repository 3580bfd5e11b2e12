// The kit's look-and-feels as a user sees them: a text button and an open pop-up menu in both colour schemes,
// and kit widgets drawn while JUCE's own default look-and-feel is in force.

#include "editor/EditorTest.h"

#include "framework/ui/BackgroundComponent.h"
#include "framework/ui/FlexPanel.h"
#include "framework/ui/Labeled.h"
#include "framework/ui/TextButton.h"
#include "framework/ui/TopBar.h"
#include "framework/ui/VerbLookAndFeel.h"
#include "processor/VerbAudioProcessor.h"
#include "resources/ProductConstants.h"
#include "resources/SharedConstants.h"

namespace
{
using sylvane::test::countPixelsNear;
using sylvane::test::EditorTest;

struct Scheme
{
    const char* name;
    tovik::ColourScheme colours;
};

const Scheme schemes[] { { "light", tovik::ColourScheme::light() }, { "dark", tovik::ColourScheme::dark() } };

/** The editor's background in a scheme's colour, under a look-and-feel with that scheme applied. */
struct Stage : public tovik::BackgroundComponent
{
    Stage (tovik::TovikLookAndFeel& lookAndFeelToUse, const tovik::ColourScheme& scheme, int width, int height)
    {
        lookAndFeelToUse.colourScheme = scheme;
        lookAndFeelToUse.applyColourScheme();
        setLookAndFeel (&lookAndFeelToUse);
        setColour (backgroundColourId, scheme.background);
        setSize (width, height);
    }

    ~Stage() override { setLookAndFeel (nullptr); }
};

class KitSnapshots : public EditorTest
{
protected:
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        EditorTest::TearDown();
    }
};

TEST_F (KitSnapshots, TextButtonInBothSchemes)
{
    for (const auto& scheme : schemes)
    {
        SCOPED_TRACE (scheme.name);
        const auto& s = scheme.colours;
        tovik::VerbLookAndFeel lookAndFeel;
        Stage stage (lookAndFeel, s, 160, 50);

        tovik::TextButton button ("Save");
        button.setBounds (20, 10, 120, 30);
        stage.addAndMakeVisible (button);

        const auto image = snapshot (stage, 1.0f, juce::String ("-") + scheme.name);

        // Flat fill in the control background, away from the label.
        EXPECT_PIXEL_NEAR (image, 26, 25, s.controlBackground, 2);
        EXPECT_PIXEL_NEAR (image, 134, 25, s.controlBackground, 2);
        // Outline on the button's inner edge, in the control outline colour; the stage shows around it.
        EXPECT_PIXEL_NEAR (image, 21, 25, s.controlOutline, 40);
        EXPECT_PIXEL_NEAR (image, 80, 11, s.controlOutline, 40);
        EXPECT_PIXEL_NEAR (image, 10, 25, s.background, 1);
        EXPECT_PIXEL_NEAR (image, 20, 25, s.background, 40); // the outermost pixel row is left free
        // The label in the control text colour, centred.
        EXPECT_GT (countPixelsNear (image, { 60, 14, 40, 22 }, s.controlText, 40), 10);
        EXPECT_EQ (countPixelsNear (image, { 24, 14, 30, 22 }, s.controlText, 40), 0);

        // The kit's own rounded style on the same button: a pill whose corners show the stage.
        tovik::TovikLookAndFeelV1 kit;
        kit.colourScheme = s;
        kit.applyColourScheme();
        button.setLookAndFeel (&kit);
        const auto pill = snapshot (stage, 1.0f, juce::String ("-rounded-") + scheme.name);
        EXPECT_PIXEL_NEAR (pill, 22, 12, s.background, 10);
        EXPECT_PIXEL_NEAR (pill, 80, 25, s.controlBackground.withMultipliedSaturation (0.9f), 3);
        button.setLookAndFeel (nullptr);
    }
}

TEST_F (KitSnapshots, OpenPopupMenuInBothSchemes)
{
    for (const auto& scheme : schemes)
    {
        SCOPED_TRACE (scheme.name);
        const auto& s = scheme.colours;
        tovik::VerbLookAndFeel lookAndFeel;
        Stage stage (lookAndFeel, s, 260, 200);

        juce::TextButton target ("Presets");
        target.setBounds (10, 10, 200, 26);
        stage.addAndMakeVisible (target);

        juce::PopupMenu menu;
        menu.setLookAndFeel (&lookAndFeel);
        menu.addItem (1, "Animated Atmosphere");
        menu.addItem (2, "Blurred Edges", true, true); // ticked
        menu.addItem (3, "Concomitance"); // highlighted
        menu.addSeparator();
        menu.addItem (4, "Echoing Reflections", false, false); // inactive

        menu.showMenuAsync (juce::PopupMenu::Options()
                                .withParentComponent (&stage)
                                .withTargetComponent (&target)
                                .withMinimumWidth (200)
                                .withStandardItemHeight (26)
                                .withInitiallySelectedItem (3));

        ASSERT_EQ (stage.getNumChildComponents(), 2);
        auto* window = stage.getChildComponent (1);
        const auto area = window->getBounds();
        ASSERT_GE (area.getWidth(), 200);

        const auto image = snapshot (stage, 1.0f, juce::String ("-") + scheme.name);
        // Background of the menu and its one-pixel outline.
        EXPECT_PIXEL_NEAR (image, area.getX() + 6, area.getY() + 10, s.controlBackground, 2);
        // The outline runs along the half-pixel inset edge, so the edge pixel is mostly, not wholly, outline.
        EXPECT_PIXEL_NEAR (image, area.getX(), area.getY() + 10, s.controlOutline, 64);
        EXPECT_PIXEL_NEAR (image, area.getCentreX(), area.getBottom() - 1, s.controlOutline, 64);

        // Third item highlighted: control text behind control background text, a plain rectangle 2 pixels in from
        // the sides, which leaves the outline whole. Items span the window's width below a border of 2.
        const auto border = lookAndFeel.getPopupMenuBorderSizeWithOptions ({});
        const juce::Rectangle<int> third (area.getX(), area.getY() + border + 2 * 26, area.getWidth(), 26);
        EXPECT_PIXEL_NEAR (image, third.getX() + 2, third.getY(), s.controlText, 2); // square corners
        EXPECT_PIXEL_NEAR (image, third.getRight() - 3, third.getBottom() - 1, s.controlText, 2);
        EXPECT_PIXEL_NEAR (image, third.getX(), third.getCentreY(), s.controlOutline, 64);
        EXPECT_PIXEL_NEAR (image, third.getX() + 2, third.getY() - 1, s.controlBackground, 2);
        EXPECT_GT (countPixelsNear (image, third.reduced (3, 4), s.controlBackground, 40), 20);

        // The ticked item's text in the accent colour; a plain item's in the control text colour.
        const auto second = third.translated (0, -26);
        EXPECT_GT (countPixelsNear (image, second.reduced (3, 4), s.accent, 50), 10);
        EXPECT_GT (countPixelsNear (image, second.translated (0, -26).reduced (3, 4), s.controlText, 40), 10);

        juce::PopupMenu::dismissAllActiveMenus();
        menu.setLookAndFeel (nullptr);
    }
}

TEST_F (KitSnapshots, OpenPopupMenuOfTheKitStyleInBothSchemes)
{
    for (const auto& scheme : schemes)
    {
        SCOPED_TRACE (scheme.name);
        const auto& s = scheme.colours;
        tovik::TovikLookAndFeelV1 lookAndFeel;
        Stage stage (lookAndFeel, s, 260, 160);

        juce::TextButton target ("Presets");
        target.setBounds (10, 10, 200, 26);
        stage.addAndMakeVisible (target);

        juce::PopupMenu menu;
        menu.setLookAndFeel (&lookAndFeel);
        menu.addItem (1, "Animated Atmosphere");
        menu.addItem (2, "Blurred Edges", true, true); // ticked
        menu.addItem (3, "Concomitance"); // highlighted

        menu.showMenuAsync (juce::PopupMenu::Options()
                                .withParentComponent (&stage)
                                .withTargetComponent (&target)
                                .withMinimumWidth (200)
                                .withStandardItemHeight (26)
                                .withInitiallySelectedItem (3));

        ASSERT_EQ (stage.getNumChildComponents(), 2);
        const auto area = stage.getChildComponent (1)->getBounds();
        const auto image = snapshot (stage, 1.0f, juce::String ("-") + scheme.name);

        // Rounded menu background in the menu colour: its corner is left to what JUCE's window paints below.
        EXPECT_PIXEL_NEAR (image, area.getX() + 10, area.getY() + 12, s.controlBackground, 2);
        EXPECT_FALSE (sylvane::test::pixelNear (image, area.getX(), area.getY(), s.controlBackground, 20));

        // A rounded highlight: its corner is background, its middle the highlight colour.
        const auto border = lookAndFeel.getPopupMenuBorderSizeWithOptions ({});
        const juce::Rectangle<int> third (area.getX(), area.getY() + border + 2 * 26, area.getWidth(), 26);
        EXPECT_PIXEL_NEAR (image, third.getX() + 2, third.getY(), s.controlBackground, 2);
        EXPECT_PIXEL_NEAR (image, third.getX() + 12, third.getY() + 1, s.controlText, 2);

        // Centred text; a ticked item in the scheme's text colour.
        EXPECT_EQ (countPixelsNear (image, { third.getX() + 3, third.getY() + 4, 30, 18 }, s.controlBackground, 40), 0);
        EXPECT_GT (countPixelsNear (image, third.withSizeKeepingCentre (80, 18), s.controlBackground, 40), 10);
        EXPECT_GT (countPixelsNear (image, third.translated (0, -26).withSizeKeepingCentre (100, 18), s.text, 40), 10);

        juce::PopupMenu::dismissAllActiveMenus();
        menu.setLookAndFeel (nullptr);
    }
}

//==============================================================================
/** Restores JUCE's own default look-and-feel for one test: what a kit widget meets in a host where no editor of
    ours has installed the kit's, or where another instance's editor has just removed it.
*/
struct JuceDefaultLookAndFeel
{
    JuceDefaultLookAndFeel() : previous (&juce::LookAndFeel::getDefaultLookAndFeel())
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    ~JuceDefaultLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel (previous); }

    juce::LookAndFeel* previous;
};

TEST_F (KitSnapshots, KitWidgetsDrawUnderJucesPlainDefaultLookAndFeel)
{
    JuceDefaultLookAndFeel juceDefault;
    ASSERT_EQ (dynamic_cast<tovik::TovikLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);

    // Built before they have a parent, as an editor builds its widgets.
    tovik::Label label ({}, "Mix", true);
    tovik::Labeled<tovik::Slider> knob;
    knob.label.setText ("Decay", juce::dontSendNotification);
    tovik::FlexPanel::Options options;
    options.captionUnderline = true;
    options.headerBackground = true;
    tovik::FlexPanel panel ({}, "Input", nullptr, options);
    VerbAudioProcessor processor;
    tovik::TopBar bar (processor.presetManager);

    juce::Component window;
    window.setSize (300, 200);
    window.addAndMakeVisible (label);
    window.addAndMakeVisible (knob);
    window.addAndMakeVisible (panel);
    window.addAndMakeVisible (bar);
    label.setBounds (10, 10, 80, 20);
    knob.setBounds (10, 40, 60, 80);
    panel.setBounds (100, 40, 180, 60);
    bar.setBounds (0, 160, 300, 40);

    const auto image = snapshot (window);

    // The kit's fallback look supplies what JUCE's own lacks: the label's font and the bar's colours (the fill
    // shows in the bar's top margin, above its preset name button).
    EXPECT_EQ (label.getFont().getTypefacePtr().get(), tovik::regularTypeface.get().get());
    const auto& fallback = tovik::getFallbackLookAndFeel();
    EXPECT_PIXEL_NEAR (image, 150, 162, fallback.findColour (tovik::TopBar::backgroundColourId), 2);
    EXPECT_PIXEL_NEAR (image, 150, 199, fallback.findColour (tovik::TopBar::bottomLineColourId), 60);
}
} // namespace

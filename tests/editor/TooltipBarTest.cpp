// The tooltip bar: which text it takes for the component under the mouse, and how it draws "name | help".

#include "editor/EditorTest.h"

#include "framework/ui/TooltipDisplayComponent.h"
#include "framework/ui/VerbLookAndFeel.h"
#include "support/KitProbe.h"

namespace
{
using sylvane::test::countPixelsNear;
using sylvane::test::EditorTest;
using tovik::KitProbe;
using tovik::TooltipDisplayComponent;

// A component that carries both a name and a tooltip, each set once in the constructor; the bar's
// text rule reads only these two strings.
struct TipComponent : public juce::Component, public juce::SettableTooltipClient
{
    TipComponent (const juce::String& name, const juce::String& tip)
    {
        setName (name);
        setTooltip (tip);
    }
};

/** A root with a child that has a tooltip, a child without one, and the bar; a sibling of the root stands for the
    editor's resize corner, which is a child of the editor and not of its content.
*/
struct TooltipBarTest : public EditorTest
{
    // Builds window holding root and corner, with root holding bar, withTip and withoutTip, so
    // corner is a sibling of root and lies outside the root the bar watches.
    TooltipBarTest()
    {
        window.addAndMakeVisible (root);
        window.addAndMakeVisible (corner);
        root.addAndMakeVisible (bar);
        root.addAndMakeVisible (withTip);
        root.addAndMakeVisible (withoutTip);
    }

    // Hands the bar one component as if the mouse were over it, then returns the text the bar
    // holds; pollWith's repaint answer is dropped here.
    juce::String poll (juce::Component& underMouse)
    {
        bar.pollWith (&underMouse);
        return KitProbe::text (bar);
    }

    juce::Component window, root, corner { "Resizer" };
    // The bar is given root, so the tests expect blank text for any component not inside root,
    // window and corner included.
    TooltipDisplayComponent bar { &root };
    TipComponent withTip { "Stage Delays", "Visualizes the delay times of diffuser stages" };
    juce::Component withoutTip { "Damping" };
};

TEST_F (TooltipBarTest, TextRuleForTheComponentUnderTheMouse)
{
    struct Case
    {
        const char* name;
        juce::String componentName, tooltip, expected;
    };

    // Expected texts: help that holds a bar anywhere is kept whole, so "a|b" stays "a|b"; other
    // non-empty help follows the name and " | ", so an empty name gives " | Loose help"; empty
    // help gives the name alone, and empty both gives blank.
    const Case cases[] {
        { "help with a bar is shown as it is", "Mix", "Mix | Blend between the dry and wet signals",
          "Mix | Blend between the dry and wet signals" },
        { "a bar anywhere counts", "Mix", "a|b", "a|b" },
        { "help without a bar follows the name", "Stage Delays", "Visualizes the delay times of diffuser stages",
          "Stage Delays | Visualizes the delay times of diffuser stages" },
        { "no help: the name", "Damping", {}, "Damping" },
        { "no help and no name: blank", {}, {}, {} },
        { "help without a name", {}, "Loose help", " | Loose help" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh component on each pass, destroyed when the pass ends; adding it to root puts it
        // inside the bar's root, which the rule needs.
        TipComponent component (c.componentName, c.tooltip);
        root.addAndMakeVisible (component);
        EXPECT_EQ (poll (component), c.expected);
    }

    // root has no name and no tooltip, and as the root itself it still counts as inside, so the
    // empty-name, empty-help case applies.
    EXPECT_EQ (poll (root), "") << "the root itself counts; it has no name";
}

TEST_F (TooltipBarTest, OutsideTheRootTheBarGoesBlank)
{
    EXPECT_EQ (poll (withTip), "Stage Delays | Visualizes the delay times of diffuser stages");
    // Neither corner, a sibling of root, nor window, its parent, is inside root, so each blanks
    // the bar even right after a text was shown.
    EXPECT_EQ (poll (corner), "");
    EXPECT_EQ (poll (window), "");
}

TEST_F (TooltipBarTest, AComponentInAnotherWindowOrNoneLeavesTheTextAsItWas)
{
    EXPECT_EQ (poll (withTip), "Stage Delays | Visualizes the delay times of diffuser stages");

    TipComponent popup ("Menu", "Another window's tip");
    popup.setBounds (0, 0, 50, 20);
    // addToDesktop gives popup a peer of its own; the assert makes sure it differs from the bar's,
    // or the case would prove nothing.
    popup.addToDesktop (0);
    ASSERT_NE (popup.getPeer(), bar.getPeer());

    EXPECT_EQ (poll (popup), "Stage Delays | Visualizes the delay times of diffuser stages");

    // A null component also keeps the last text instead of blanking it.
    bar.pollWith (nullptr);
    EXPECT_EQ (KitProbe::text (bar), "Stage Delays | Visualizes the delay times of diffuser stages");
}

TEST_F (TooltipBarTest, ADisabledBarIsBlankUntilShownAgainAndPolled)
{
    EXPECT_EQ (poll (withTip), "Stage Delays | Visualizes the delay times of diffuser stages");

    // Turning tips off blanks the text at once, with no poll needed.
    bar.setTooltipsShown (false);
    EXPECT_EQ (KitProbe::text (bar), "");
    EXPECT_EQ (poll (withTip), "") << "a disabled bar stays blank whatever is under the mouse";

    // Turning them back on does not bring the old text back; only the next poll fills it.
    bar.setTooltipsShown (true);
    EXPECT_EQ (KitProbe::text (bar), "") << "nothing until the next poll";
    EXPECT_EQ (poll (withoutTip), "Damping");
}

TEST_F (TooltipBarTest, ARestingMouseCostsNoRepaintButANewTextOrShowingAgainDoes)
{
    // pollWith returns true when the bar needs a repaint: on the first poll and whenever the text
    // changes, never for a repeated identical text.
    EXPECT_TRUE (bar.pollWith (&withTip)) << "the first poll draws";
    EXPECT_FALSE (bar.pollWith (&withTip)) << "same text, nothing to draw";
    EXPECT_FALSE (bar.pollWith (&withTip));
    EXPECT_TRUE (bar.pollWith (&withoutTip)) << "a new text is drawn";

    // The bar is already showing, yet setTooltipsShown(true) still makes the next identical poll
    // ask for a repaint.
    bar.setTooltipsShown (true);
    EXPECT_TRUE (bar.pollWith (&withoutTip)) << "showing the bar again refreshes it on the next poll";
    EXPECT_FALSE (bar.pollWith (&withoutTip));
}

TEST_F (TooltipBarTest, AComponentBlockedByAModalComponentShowsItsNameOnly)
{
    juce::Component dialog;
    root.addAndMakeVisible (dialog);
    // Entered with false so the test runs on; the assert confirms dialog is the current modal
    // component before any poll.
    dialog.enterModalState (false);
    ASSERT_EQ (juce::Component::getCurrentlyModalComponent(), &dialog);

    // withTip lies outside the modal dialog and is expected to show its name only, while a
    // component inside the dialog keeps name and help.
    EXPECT_EQ (poll (withTip), "Stage Delays");

    TipComponent insideDialog ("Button", "Inside the dialog");
    dialog.addAndMakeVisible (insideDialog);
    EXPECT_EQ (poll (insideDialog), "Button | Inside the dialog");

    // Leaves modal state so no modal component outlives this test.
    dialog.exitModalState (0);
}

TEST_F (TooltipBarTest, NeverTakesTheMouse)
{
    // Both flags start true so a call that left either unwritten would fail the test.
    bool childrenToo = true, self = true;
    bar.getInterceptsMouseClicks (self, childrenToo);
    EXPECT_FALSE (self);
    EXPECT_FALSE (childrenToo);
}

TEST_F (TooltipBarTest, DrawsTheNameAndTheHelpInTheTextColour)
{
    // A light scheme on a look-and-feel attached to backdrop, so loose finds its colours through
    // its parent.
    tovik::VerbLookAndFeel lookAndFeel;
    lookAndFeel.colourScheme = tovik::ColourScheme::light();
    lookAndFeel.applyColourScheme();

    struct White : public juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::white); }
    } backdrop;
    backdrop.setLookAndFeel (&lookAndFeel);
    backdrop.setOpaque (true);
    // A bar given no root; it is still expected to show the text of mix, which it is polled with
    // directly.
    TooltipDisplayComponent loose (nullptr);
    backdrop.setSize (720, 15);
    backdrop.addAndMakeVisible (loose);
    loose.setBounds (0, 0, 720, 15);

    TipComponent mix ("Mix", "Blend between the dry and wet signals");
    mix.setBounds (0, 0, 10, 10);
    backdrop.addAndMakeVisible (mix);
    loose.pollWith (&mix);
    ASSERT_EQ (KitProbe::text (loose), "Mix | Blend between the dry and wet signals");

    const auto textColour = loose.findColour (juce::TooltipWindow::textColourId);
    const auto image = snapshot (backdrop);

    // The name at the left, the help after it; nothing far right of the text.
    EXPECT_GT (countPixelsNear (image, { 0, 0, 25, 15 }, textColour, 40), 10);
    // With a colour tolerance of 40: the left 25 pixels should hold the name, the span from 40 to
    // 240 the help, and from 400 to the right edge no text colour at all.
    EXPECT_GT (countPixelsNear (image, { 40, 0, 200, 15 }, textColour, 40), 100);
    EXPECT_EQ (countPixelsNear (image, { 400, 0, 320, 15 }, textColour, 40), 0);

    // Hidden tips leave no text-coloured pixel anywhere in the snapshot.
    loose.setTooltipsShown (false);
    const auto blank = snapshot (backdrop, 1.0f, "-blank");
    EXPECT_EQ (countPixelsNear (blank, blank.getBounds(), textColour, 40), 0);

    // Detaches the look-and-feel from backdrop before both leave scope.
    backdrop.setLookAndFeel (nullptr);
}

TEST_F (TooltipBarTest, ALineTooLongForTheBarIsNarrowedNotWrapped)
{
    struct Case
    {
        float natural, available, expected;
    };

    // Expected scale is available over natural, capped at 1: 900 in 720 gives 0.8 and 1440 in 720
    // gives 0.5; a zero natural or zero available width gives 1.
    for (const auto c : { Case { 500.0f, 720.0f, 1.0f }, Case { 720.0f, 720.0f, 1.0f }, Case { 900.0f, 720.0f, 0.8f },
                          Case { 1440.0f, 720.0f, 0.5f }, Case { 0.0f, 720.0f, 1.0f }, Case { 100.0f, 0.0f, 1.0f } })
    {
        SCOPED_TRACE (juce::String (c.natural) + " in " + juce::String (c.available));
        EXPECT_FLOAT_EQ (TooltipDisplayComponent::horizontalScaleToFit (c.natural, c.available), c.expected);
    }

    // However long, a text is laid out on one line.
    const auto layout = TooltipDisplayComponent::layoutOnOneLine ("Name | " + juce::String::repeatedString ("word ", 60), juce::Colours::black);
    // Sixty repeated words still form one line, wider than the bar's 720, so narrowing is what has
    // to fit it.
    EXPECT_EQ (layout.getNumLines(), 1);
    EXPECT_GT (layout.getWidth(), 720.0f);
}
} // namespace

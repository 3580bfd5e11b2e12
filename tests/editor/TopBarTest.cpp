// The top bar and the About panel as components: the bar's pieces at the editor's margins, the overlays it opens
// and what it tells the editor, the logo in both schemes, stepping through real preset files, the About panel's
// texts and links (never launched: the tests put their own openers in place), and pictures of both.

#include "editor/EditorTest.h"

#include "editor/VerbAudioProcessorEditor.h"
#include "framework/presets/DataFolder.h"
#include "framework/ui/AboutComponent.h"
#include "framework/ui/ColourIds.h"
#include "framework/ui/DocumentOpener.h"
#include "framework/ui/PresetBrowser.h"
#include "framework/ui/Theme.h"
#include "framework/ui/TopBar.h"
#include "framework/ui/VerbLookAndFeel.h"
#include "processor/VerbAudioProcessor.h"
#include "resources/ProductConstants.h"
#include "support/EditorProbe.h"
#include "support/KitProbe.h"
#include "support/PresetTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <memory>
#include <vector>

#if JUCE_LINUX || JUCE_BSD
 #include <unistd.h>
#endif

using tovik::KitProbe;

namespace
{
using sylvane::test::countPixelsNear;
using sylvane::test::EditorTest;
using sylvane::test::pumpMessages;

/** A top bar as the editor holds it: in a parent, 40 high, with the editor's margins, under a kit look. */
struct TopBarTest : public EditorTest
{
    // The parent is 740 by 312: the bar's 40 rows on top and the 272-row overlay area under them,
    // set by setOverlayHeight. Margins are top 6, left 11, bottom 6, right 7, which leaves 722 of
    // content width.
    TopBarTest()
    {
        parent.setLookAndFeel (&lookAndFeel);
        parent.setSize (740, 312);
        bar.margins = juce::BorderSize<int> (6, 11, 6, 7);
        parent.addAndMakeVisible (bar);
        bar.setBounds (0, 0, 740, 40);
        bar.setOverlayHeight (272);
        // Each overlay change the bar reports, null included, is appended here in order; the tests
        // compare this list.
        bar.onOverlayChanged = [this] (juce::Component* overlay) { overlays.push_back (overlay); };
    }

    // Clears the callback first so no overlay change during teardown reaches it, then detaches
    // children and the look-and-feel from parent.
    ~TopBarTest() override
    {
        bar.onOverlayChanged = nullptr;
        parent.removeAllChildren();
        parent.setLookAndFeel (nullptr);
    }

    // Puts a scheme into the shared look-and-feel and tells parent's subtree to take up the new
    // colours.
    void useScheme (const tovik::ColourScheme& scheme)
    {
        lookAndFeel.colourScheme = scheme;
        lookAndFeel.applyColourScheme();
        parent.sendLookAndFeelChange();
    }

    // triggerClick posts the click, so messages are pumped before any effect is checked.
    static void click (juce::Button& button)
    {
        button.triggerClick();
        pumpMessages();
    }

    VerbAudioProcessor processor;
    tovik::VerbLookAndFeel lookAndFeel;
    juce::Component parent;
    // The bar reads and steps presets through the processor's preset manager; processor is
    // declared first, so it exists before the bar.
    tovik::TopBar bar { processor.presetManager };
    std::vector<juce::Component*> overlays;
};

TEST_F (TopBarTest, PiecesNamesAndTooltipsAtTheEditorsMargins)
{
    // The expected numbers fit a 300-wide name centred in the 722 of content: (722 - 300) / 2 =
    // 211, plus the left margin 11 gives x 222.
    EXPECT_EQ (bar.presetNameButton.getBounds(), juce::Rectangle<int> (11 + 211, 6, 300, 27));
    EXPECT_EQ (static_cast<int> (bar.presetNameButton.getProperties()[tovik::cornerRadius]), 13);
    // The arrows follow the name after a 5-pixel gap: 222 + 300 + 5 = 527, then 527 + 27 = 554 for
    // the next arrow.
    EXPECT_EQ (KitProbe::previousButton (bar).getBounds(), juce::Rectangle<int> (527, 6, 27, 27));
    EXPECT_EQ (KitProbe::nextButton (bar).getBounds(), juce::Rectangle<int> (554, 6, 27, 27));
    // The logo keeps its drawable's aspect inside a one-pixel indent.
    const auto logoImage = KitProbe::logoButton (bar).getNormalImage()->getDrawableBounds();
    // 25 is the 27-pixel row less one pixel of indent at top and bottom; the width keeps the
    // drawable's aspect, rounded up, and adds the two indent pixels back.
    const auto logoWidth = static_cast<int> (std::ceil (25.0f * logoImage.getWidth() / logoImage.getHeight())) + 2;
    EXPECT_GT (logoWidth, 100);
    EXPECT_EQ (KitProbe::logoButton (bar).getBounds(), juce::Rectangle<int> (11, 6, logoWidth, 27));

    // Content width 501: the name 301 wide, 100 into the content.
    bar.setSize (501 + 18, 40);
    // With 501 of content the expected width 301 leaves an even 200, so (501 - 301) / 2 = 100 and
    // 11 + 100 = 111; at 200 of content the name stays 300 and starts left of the margin, 11 +
    // (200 - 300) / 2 = -39.
    EXPECT_EQ (bar.presetNameButton.getBounds(), juce::Rectangle<int> (111, 6, 301, 27));
    bar.setSize (200 + 18, 40);
    EXPECT_EQ (bar.presetNameButton.getBounds(), juce::Rectangle<int> (-39, 6, 300, 27));

    EXPECT_EQ (bar.presetNameButton.getName(), "Show/Hide Preset Browser");
    EXPECT_EQ (bar.presetNameButton.getTooltip(), "Save and recall presets");
    EXPECT_EQ (bar.presetNameButton.getButtonText(), "Animated Atmosphere");
    EXPECT_EQ (KitProbe::previousButton (bar).getName(), "Previous Preset");
    EXPECT_EQ (KitProbe::nextButton (bar).getName(), "Next Preset");
    EXPECT_TRUE (KitProbe::previousButton (bar).getTooltip().isEmpty());
    EXPECT_EQ (KitProbe::logoButton (bar).getName(), "About Sylvane");
    EXPECT_EQ (KitProbe::logoButton (bar).getTooltip(), "Click for info on plugin version and available resources");
    EXPECT_EQ (KitProbe::logoButton (bar).getEdgeIndent(), 1);

    // Child order is also paint order: name, previous, next, logo, with no other child in the bar.
    const std::vector<juce::Component*> children (bar.getChildren().begin(), bar.getChildren().end());
    EXPECT_EQ (children, (std::vector<juce::Component*> { &bar.presetNameButton, &KitProbe::previousButton (bar),
                                                          &KitProbe::nextButton (bar), &KitProbe::logoButton (bar) }));
}

TEST_F (TopBarTest, ARightComponentThatChangesSizeIsPlacedAgain)
{
    juce::Component strip;
    strip.setSize (58, 27);
    // 58 wide against the right margin: 740 - 7 - 58 = 675, top at 6 in the 27-high row.
    bar.setRightComponent (&strip);
    EXPECT_EQ (strip.getBounds(), juce::Rectangle<int> (675, 6, 58, 27));

    // Resizing the strip alone places it again: 733 - 20 = 713, and 11 high is centred in the row,
    // 6 + (27 - 11) / 2 = 14.
    strip.setSize (20, 11);
    EXPECT_EQ (strip.getBounds(), juce::Rectangle<int> (713, 14, 20, 11));

    // Clearing the right component also takes it out of the bar.
    bar.setRightComponent (nullptr);
    EXPECT_EQ (strip.getParentComponent(), nullptr);
}

TEST_F (TopBarTest, TheNameButtonOpensAndClosesTheBrowser)
{
    // The first click is expected to report a null overlay and then the new browser, in that
    // order.
    click (bar.presetNameButton);
    auto* browser = KitProbe::presetBrowser (bar);
    ASSERT_NE (browser, nullptr);
    EXPECT_EQ (overlays, (std::vector<juce::Component*> { nullptr, browser }));
    EXPECT_EQ (KitProbe::shownOverlay (bar), browser);
    EXPECT_EQ (browser->getParentComponent(), &parent);
    // The overlay sits in the bar's parent just below the bar's 40 rows and fills the 272 rows set
    // in the fixture.
    EXPECT_EQ (browser->getBounds(), juce::Rectangle<int> (0, 40, 740, 272));
    EXPECT_EQ (parent.getIndexOfChildComponent (browser), parent.getNumChildComponents() - 1) << "on top";

    // A second click closes and destroys the browser, reports null, and leaves the bar as parent's
    // only child.
    click (bar.presetNameButton);
    EXPECT_EQ (overlays, (std::vector<juce::Component*> { nullptr, browser, nullptr }));
    EXPECT_EQ (KitProbe::shownOverlay (bar), nullptr);
    EXPECT_EQ (KitProbe::presetBrowser (bar), nullptr);
    EXPECT_EQ (parent.getNumChildComponents(), 1);
}

TEST_F (TopBarTest, OneOverlayAtATimeBrowserThenAboutThenANewBrowser)
{
    click (bar.presetNameButton);
    auto* firstBrowser = KitProbe::presetBrowser (bar);
    // Opening About takes the browser out of parent while the bar keeps it, so one overlay is in
    // view at a time.
    click (KitProbe::logoButton (bar));
    auto* about = KitProbe::aboutComponent (bar);
    ASSERT_NE (about, nullptr);

    EXPECT_EQ (KitProbe::shownOverlay (bar), about);
    EXPECT_EQ (firstBrowser->getParentComponent(), nullptr) << "out of view";
    EXPECT_EQ (KitProbe::presetBrowser (bar), firstBrowser) << "but kept";
    EXPECT_EQ (about->getBounds(), juce::Rectangle<int> (0, 40, 740, 272));

    overlays.clear();
    // The name button now shows a browser again and takes the About panel out of parent, leaving
    // two children there: the bar and the browser.
    click (bar.presetNameButton);
    auto* secondBrowser = KitProbe::presetBrowser (bar);
    ASSERT_NE (secondBrowser, nullptr);
    EXPECT_EQ (overlays, (std::vector<juce::Component*> { nullptr, secondBrowser }));
    EXPECT_EQ (KitProbe::shownOverlay (bar), secondBrowser);
    EXPECT_EQ (about->getParentComponent(), nullptr);
    EXPECT_EQ (parent.getNumChildComponents(), 2);

    // The logo again: a new About panel; and again: it closes.
    click (KitProbe::logoButton (bar));
    EXPECT_EQ (KitProbe::shownOverlay (bar), KitProbe::aboutComponent (bar));
    // A logo click while About is shown closes and destroys it, and null is the last change
    // reported.
    click (KitProbe::logoButton (bar));
    EXPECT_EQ (KitProbe::shownOverlay (bar), nullptr);
    EXPECT_EQ (KitProbe::aboutComponent (bar), nullptr);
    EXPECT_EQ (overlays.back(), nullptr);
}

TEST_F (TopBarTest, TheBrowsersCloseActionClosesItWithoutPullingTheRugFromUnderIt)
{
    click (bar.presetNameButton);
    auto* browser = KitProbe::presetBrowser (bar);
    ASSERT_NE (browser, nullptr);
    ASSERT_TRUE (browser->onClose);
    overlays.clear();

    juce::Component::SafePointer<juce::Component> watch (browser);
    // Called as the browser's own close control would call it; null is reported at once and the
    // bar lets go, but the browser must outlive this call, and watch shows when it is finally
    // deleted.
    browser->onClose (*browser);
    EXPECT_EQ (overlays, (std::vector<juce::Component*> { nullptr }));
    EXPECT_EQ (KitProbe::shownOverlay (bar), nullptr);
    EXPECT_EQ (KitProbe::presetBrowser (bar), nullptr);
    EXPECT_NE (watch.getComponent(), nullptr) << "alive until its own call has returned";

    pumpMessages();
    EXPECT_EQ (watch.getComponent(), nullptr);

    // A browser that the About panel hid asks to close: the About panel stays.
    click (bar.presetNameButton);
    click (KitProbe::logoButton (bar));
    // This browser was opened, then hidden by About; its close request is expected to remove it
    // alone.
    auto* hidden = KitProbe::presetBrowser (bar);
    ASSERT_NE (hidden, nullptr);
    hidden->onClose (*hidden);
    pumpMessages();
    EXPECT_EQ (KitProbe::shownOverlay (bar), KitProbe::aboutComponent (bar));
    EXPECT_EQ (KitProbe::presetBrowser (bar), nullptr);
}

TEST_F (TopBarTest, ABarWithoutAParentOpensNothing)
{
    // With no parent to place an overlay in, clicks open nothing and the callback is never called.
    tovik::TopBar lone (processor.presetManager);
    std::vector<juce::Component*> told;
    lone.onOverlayChanged = [&told] (juce::Component* c) { told.push_back (c); };
    lone.setSize (740, 40);
    click (lone.presetNameButton);
    click (KitProbe::logoButton (lone));
    EXPECT_EQ (KitProbe::shownOverlay (lone), nullptr);
    EXPECT_TRUE (told.empty());
}

TEST_F (TopBarTest, TheLogoTakesTheSchemesColours)
{
    for (const auto dark : { false, true })
    {
        SCOPED_TRACE (dark ? "dark" : "light");
        const auto scheme = dark ? tovik::ColourScheme::dark() : tovik::ColourScheme::light();
        useScheme (scheme);

        // getNormalImage is the button's recoloured copy; the loop below visits each shape in it.
        auto* logo = KitProbe::logoButton (bar).getNormalImage();
        ASSERT_NE (logo, nullptr);
        const auto accent = tovik::Theme::logoAccent (scheme.background, scheme.text);
        // The one expected fill is the background mixed toward the logo accent, by 0.4 in dark and
        // 0.1 in light; two stroked shapes take the text colour.
        const auto expected111 = scheme.background.interpolatedWith (accent, dark ? 0.4f : 0.1f);
        int matches = 0, textStrokes = 0;

        // The button holds a copy of the recoloured drawable.
        tovik::Theme::forEachShape (*logo, [&] (juce::DrawableShape& shape)
        {
            matches += shape.getFill().isColour() && shape.getFill().colour == expected111 ? 1 : 0;
            textStrokes += shape.getStrokeType().getStrokeThickness() > 0.0f && shape.getStrokeFill().colour == scheme.text ? 1 : 0;
        });

        EXPECT_EQ (matches, 1);
        EXPECT_EQ (textStrokes, 2);
        // The bar is opaque exactly when the scheme's background has full alpha.
        EXPECT_EQ (bar.isOpaque(), scheme.background.isOpaque());

        const auto image = snapshot (bar, 1.0f, dark ? "-dark" : "-light");
        // Pixel (400, 2) lies in the top margin right of the arrows, so it shows plain background.
        EXPECT_PIXEL_NEAR (image, 400, 2, scheme.background, 2);
        EXPECT_GT (countPixelsNear (image, KitProbe::logoButton (bar).getBounds(), scheme.text, 60), 30) << "the logo's lettering";
        EXPECT_GT (countPixelsNear (image, KitProbe::nextButton (bar).getBounds(), scheme.controlText, 60), 4) << "the arrow";
    }
}

TEST_F (TopBarTest, ALogoThatFailedToParseOrHasNoSizeNeverBreaksTheBar)
{
    // The normal logo's width, to compare once the real logo is back.
    const auto width = KitProbe::logoButton (bar).getWidth();
    const char garbage[] = "<svg width=\"162\" height=";
    // A truncated SVG still yields a drawable; without usable bounds the logo button is laid out 0
    // wide at the left margin.
    const auto broken = tovik::TopBar::createLogo (garbage, sizeof (garbage), juce::Colours::white, juce::Colours::black);
    ASSERT_NE (broken, nullptr);
    KitProbe::logoButton (bar).setImages (broken.get());
    bar.resized();
    EXPECT_EQ (KitProbe::logoButton (bar).getBounds(), juce::Rectangle<int> (11, 6, 0, 27));

    // An empty composite gives the same 0-wide layout, and the snapshot paints the bar in that
    // state.
    juce::DrawableComposite empty;
    KitProbe::logoButton (bar).setImages (&empty);
    bar.resized();
    EXPECT_EQ (KitProbe::logoButton (bar).getBounds(), juce::Rectangle<int> (11, 6, 0, 27));
    snapshot (bar);

    // updateLogo rebuilds the logo, which brings back the original width.
    bar.updateLogo();
    bar.resized();
    EXPECT_EQ (KitProbe::logoButton (bar).getWidth(), width);
}

//==============================================================================
/** An About panel on its own whose links go to recorders instead of the desktop. */
struct AboutTest : public EditorTest
{
    // The panel fills a 740 by 272 parent, the overlay size the top bar uses, and its links go to
    // the recorders before any click.
    AboutTest()
    {
        parent.setLookAndFeel (&lookAndFeel);
        parent.setSize (740, 272);
        parent.addAndMakeVisible (about);
        about.setBounds (parent.getLocalBounds());
        recordLinks (about);
    }

    ~AboutTest() override
    {
        parent.removeAllChildren();
        parent.setLookAndFeel (nullptr);
    }

    void recordLinks (tovik::AboutComponent& panel)
    {
        // Document opens are recorded without URL parameters and answered at once with
        // openerSucceeds; browser opens are recorded with their parameters.
        panel.links.openDocument = [this] (const juce::URL& url, std::function<void (bool)> whenDone)
        {
            documents.push_back (url.toString (false));
            whenDone (openerSucceeds);
        };
        panel.links.openInBrowser = [this] (const juce::URL& url) { browsed.push_back (url.toString (true)); };
    }

    tovik::VerbLookAndFeel lookAndFeel;
    juce::Component parent;
    tovik::AboutComponent about;
    std::vector<juce::String> documents, browsed;
    bool openerSucceeds = true;
};

TEST_F (AboutTest, TextsNamesAndLayout)
{
    EXPECT_EQ (KitProbe::versionLabel (about).getName(), "Plugin Version");
    EXPECT_TRUE (KitProbe::versionLabel (about).getText().startsWith ("Version 1.0 (196)\nVST3"));
   #if JUCE_LINUX && JUCE_INTEL && JUCE_64BIT
    EXPECT_EQ (KitProbe::versionLabel (about).getText(),
               juce::String (juce::CharPointer_UTF8 ("Version 1.0 (196)\nVST3 \xc2\xb7 Linux \xc2\xb7 x86-64")));
   #endif
    EXPECT_EQ (KitProbe::manualButton (about).getName(), "User Manual");
    EXPECT_EQ (KitProbe::supportButton (about).getName(), "Contact Support");
    EXPECT_EQ (KitProbe::webButton (about).getName(), "www.example.com/sylvane");

    // The labels in a column from the top (4 up), the buttons below them with their icons 5 to the left.
    EXPECT_EQ (KitProbe::versionLabel (about).getBounds(), juce::Rectangle<int> (13, -4, 200, 42));
    // Each row starts where the last ended: -4 + 42 = 38 for the notice, 38 + 18 + 6 = 62 for the
    // web button, then 62 + 20 = 82 and 82 + 20 = 102; buttons sit at x 8, five left of the
    // labels' 13.
    EXPECT_EQ (KitProbe::noticeLabel (about).getBounds(), juce::Rectangle<int> (13, 38, 270, 18));
    EXPECT_EQ (KitProbe::webButton (about).getPosition(), juce::Point<int> (8, 62));
    EXPECT_EQ (KitProbe::webButton (about).getHeight(), 20);
    EXPECT_GE (KitProbe::webButton (about).getWidth(), 150);
    EXPECT_EQ (KitProbe::manualButton (about).getBounds(), juce::Rectangle<int> (8, 82, 150, 20));
    EXPECT_EQ (KitProbe::supportButton (about).getBounds(), juce::Rectangle<int> (8, 102, 150, 20));
    // A 10 by 10 icon at (5, 5): the edge indent 5 on each side of the 20-high button.
    EXPECT_EQ (KitProbe::manualButton (about).getImageBounds(), juce::Rectangle<float> (5.0f, 5.0f, 10.0f, 10.0f));

    about.setSize (20, 272);
    // At 20 wide the margins leave no room, yet the label is expected to stay at x 13.
    EXPECT_EQ (KitProbe::versionLabel (about).getX(), 13) << "a panel narrower than its margins lays out at width 0";
}

TEST_F (AboutTest, TheWebAddressFitsItsButtonUnsqueezed)
{
    // The text area that the button's width leaves holds the whole text at full width, for any text.
    for (const auto& text : { juce::String ("www.example.com/sylvane"), juce::String ("a"), juce::String ("a-very-long-web-address.example.com/products/sylvane") })
    {
        SCOPED_TRACE (text);
        // widthToFit sizes a button for the text in the default font at height 20 and indent 5;
        // textAreaFor then returns the text room that width leaves beside the icon.
        const auto width = tovik::IconTextButton::widthToFit (text, juce::Font(), 20, 5);
        const auto area = tovik::IconTextButton::textAreaFor (width, 20, 5, tovik::IconTextButton::imageBoundsFor (width, 20, 5));
        EXPECT_GE (static_cast<float> (area.getWidth()), juce::Font().getStringWidthFloat (text));
        // At most 2 pixels of slack over the measured string width.
        EXPECT_LE (static_cast<float> (area.getWidth()), juce::Font().getStringWidthFloat (text) + 2.0f) << "no wider than needed";
    }

    auto& web = KitProbe::webButton (about);
    // The real web button is measured the same way from its own width, height, indent and icon
    // bounds.
    const auto area = tovik::IconTextButton::textAreaFor (web.getWidth(), web.getHeight(), web.getEdgeIndent(), web.getImageBounds());
    EXPECT_GE (static_cast<float> (area.getWidth()), juce::Font().getStringWidthFloat (web.getName()));
    EXPECT_LE (web.getRight(), about.getWidth()) << "inside the panel";

    // Its text ends about where the unsqueezed text would end.
    const auto image = snapshot (about);
    const auto textColour = web.findColour (juce::DrawableButton::textColourId);
    // The x where the unsqueezed text would end; the 12-pixel strip just before it should hold
    // text-coloured pixels.
    const auto textEnd = web.getX() + area.getX() + juce::roundToInt (juce::Font().getStringWidthFloat (web.getName()));
    EXPECT_GT (countPixelsNear (image, { textEnd - 12, web.getY(), 12, web.getHeight() }, textColour, 60), 0);
}

TEST_F (AboutTest, RecolouredInBothSchemesWithWaves)
{
    for (const auto dark : { false, true })
    {
        SCOPED_TRACE (dark ? "dark" : "light");
        const auto scheme = dark ? tovik::ColourScheme::dark() : tovik::ColourScheme::light();
        lookAndFeel.colourScheme = scheme;
        lookAndFeel.applyColourScheme();
        parent.sendLookAndFeelChange();

        EXPECT_EQ (KitProbe::versionLabel (about).findColour (juce::Label::textColourId), scheme.text);
        EXPECT_EQ (KitProbe::noticeLabel (about).findColour (juce::Label::textColourId), scheme.secondaryText);
        // Icons and button text use the text colour at 85% of its alpha.
        const auto iconColour = scheme.text.withMultipliedAlpha (0.85f);
        EXPECT_EQ (KitProbe::webButton (about).findColour (juce::DrawableButton::textColourId), iconColour);
        ASSERT_NE (KitProbe::webButton (about).getNormalImage(), nullptr);

        const auto image = snapshot (about, 1.0f, dark ? "-dark" : "-light");
        // Top left is background; along the bottom the flat first wave and its neighbours, near the background.
        EXPECT_PIXEL_NEAR (image, 400, 3, scheme.background, 3);
        // c1 and c2 are the text colour pulled toward the background by 0.2 and 0.3; the top wave
        // line is expected in c2, and no pixel in the top 60 rows within 4 of c1.
        const auto c1 = scheme.text.interpolatedWith (scheme.background, 0.2f);
        const auto c2 = scheme.text.interpolatedWith (scheme.background, 0.3f);
        EXPECT_GT (countPixelsNear (image, { 300, 0, 440, 272 }, c2, 40), 100) << "the top line in c2";
        EXPECT_EQ (countPixelsNear (image, { 300, 0, 440, 60 }, c1, 4), 0) << "no line reaches all the way to c1";
    }

    // This 2x snapshot shows the last scheme in the loop, dark, at double scale.
    snapshot (about, 2.0f);
}

TEST_F (AboutTest, TheManualOpensLocallyAsAFileUrlElseTheDownloadAddress)
{
    // The manual lives in the data folder under a fixed name; deleting it first makes the download
    // address the path tested first.
    const auto manual = tovik::getDataFolder().getChildFile (tovik::userManualFileName);
    manual.deleteFile();

    KitProbe::manualButton (about).triggerClick();
    pumpMessages();
    // With no file, nothing reaches the document opener and the browser gets the download address.
    EXPECT_TRUE (documents.empty());
    EXPECT_EQ (browsed, std::vector<juce::String> { tovik::userManualUrl });

    // With the manual in the data folder: the opener gets its file URL, the browser nothing.
    ASSERT_TRUE (manual.create());
    ASSERT_TRUE (manual.replaceWithText ("%PDF-1.4"));
    // An execute bit makes no difference: only a URL reaches the opener.
    ASSERT_TRUE (manual.setExecutePermission (true));
    browsed.clear();
    KitProbe::manualButton (about).triggerClick();
    pumpMessages();
    ASSERT_EQ (documents.size(), 1u);
    EXPECT_EQ (documents[0], juce::URL (manual).toString (false));
    EXPECT_TRUE (documents[0].startsWith ("file:///"));
    EXPECT_TRUE (browsed.empty());

    // The opener fails: the download address after all.
    openerSucceeds = false;
    KitProbe::manualButton (about).triggerClick();
    pumpMessages();
    // The failed attempt still counts as one more document, and the browser then gets the download
    // address.
    EXPECT_EQ (documents.size(), 2u);
    EXPECT_EQ (browsed, std::vector<juce::String> { tovik::userManualUrl });

    // Removed so later tests find no manual.
    manual.deleteFile();
}

TEST_F (AboutTest, SupportMailAndWebSite)
{
    // Both clicks are queued before the pump, so browsed holds the mail link first and the web
    // address second.
    KitProbe::supportButton (about).triggerClick();
    KitProbe::webButton (about).triggerClick();
    pumpMessages();

    ASSERT_EQ (browsed.size(), 2u);
    const juce::URL mail (browsed[0]);
    EXPECT_TRUE (browsed[0].startsWith ("mailto:support@example.com?subject=Sylvane%20Feedback&body="));
    // getParameterValues decodes %20, so value 0 is the subject in plain text and value 1 the
    // body.
    EXPECT_EQ (mail.getParameterValues()[0], "Sylvane Feedback");
    const auto body = juce::StringArray::fromLines (mail.getParameterValues()[1]);
    ASSERT_GE (body.size(), 6);
    // Body line index 3 names the device and must hold text after its 8-character prefix; index 4
    // gives the OS name as the system reports it.
    EXPECT_TRUE (body[3].startsWith ("Device: "));
    EXPECT_GT (body[3].length(), 8) << "never an empty device";
    EXPECT_EQ (body[4], "OS: " + juce::SystemStats::getOperatingSystemName());
    EXPECT_EQ (browsed[1], "https://www.example.com/sylvane");
    EXPECT_TRUE (documents.empty());
}

TEST_F (AboutTest, AnIconThatDoesNotParseLeavesTheTextAlone)
{
    // An icon button on its own, 150 by 20 with indent 5, to hand setButtonIcon a truncated SVG.
    tovik::IconTextButton button ("Broken");
    button.setSize (150, 20);
    button.setEdgeIndent (5);
    const char garbage[] = "<svg this is not";
    tovik::AboutComponent::setButtonIcon (juce::Colours::red, juce::Colours::darkred, button, garbage,
                                          static_cast<int> (sizeof (garbage)));
    // A drawable is still set, with empty bounds, and the first colour passed becomes the text
    // colour.
    ASSERT_NE (button.getNormalImage(), nullptr);
    EXPECT_TRUE (button.getNormalImage()->getDrawableBounds().isEmpty());
    EXPECT_EQ (button.findColour (juce::DrawableButton::textColourId), juce::Colours::red);

    // Painting into a cleared ARGB image shows the text in red despite the broken icon.
    juce::Image image (juce::Image::ARGB, 150, 20, true);
    juce::Graphics g (image);
    button.paintEntireComponent (g, false);
    EXPECT_GT (countPixelsNear (image, image.getBounds(), juce::Colours::red, 80), 5) << "the text is drawn";
}

//==============================================================================
/** A stand-in for xdg-open early on PATH: exits with the given status, never opens anything. */
struct FakeOpener
{
    // Makes a fresh directory holding a script named xdg-open that writes its arguments to the
    // file args and exits with exitStatus, then puts that directory first on PATH.
    explicit FakeOpener (int exitStatus)
    {
        // createTempFile only picks an unused name; createDirectory turns it into a folder.
        folder = juce::File::createTempFile ("opener");
        folder.createDirectory();
        auto script = folder.getChildFile ("xdg-open");
        script.replaceWithText ("#!/bin/sh\necho \"$@\" > \"" + folder.getChildFile ("args").getFullPathName()
                                + "\"\nexit " + juce::String (exitStatus) + "\n", false, false, "\n");
        script.setExecutePermission (true);

        const char* path = std::getenv ("PATH");
        // An unset PATH is saved as empty so the destructor has something to restore.
        savedPath = path != nullptr ? path : "";
        ::setenv ("PATH", (folder.getFullPathName() + ":" + savedPath).toRawUTF8(), 1);
    }

    // Restores PATH before deleting the folder, so the script leaves the search path together with
    // its files.
    ~FakeOpener()
    {
        ::setenv ("PATH", savedPath.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    // The arguments the script last wrote, with its trailing newline trimmed.
    juce::String arguments() const { return folder.getChildFile ("args").loadFileAsString().trim(); }

    juce::File folder;
    juce::String savedPath;
};

TEST (DocumentOpener, TheOpenersExitStatusIsTheAnswer)
{
   #if JUCE_LINUX || JUCE_BSD
    // A file path holding spaces and a semicolon; commandFor must keep the whole URL as the one
    // element after xdg-open.
    const juce::URL url (juce::File ("/tmp/a manual; rm -rf x.pdf"));
    EXPECT_EQ (tovik::DocumentOpener::commandFor (url), juce::StringArray (juce::String ("xdg-open"), url.toString (false)));

    // Exit status 0 should answer true and 3 false.
    for (const auto status : { 0, 3 })
    {
        SCOPED_TRACE (status);
        FakeOpener fake (status);
        tovik::DocumentOpener opener;
        std::optional<bool> answer;
        opener.open (url, [&answer] (bool opened) { answer = opened; });

        // The answer arrives through the callback, so it is awaited rather than read at once.
        ASSERT_TRUE (sylvane::test::awaitEffect ("the opener's answer", [&] { return answer.has_value(); }, "opening the URL"));
        EXPECT_EQ (*answer, status == 0);
        // One argument, passed as it is: no shell saw it.
        EXPECT_EQ (fake.arguments(), url.toString (false));
    }
   #endif
}

#if JUCE_LINUX || JUCE_BSD
/** This process's children that have exited and were never waited for, as the system lists them. */
int zombieChildren()
{
    int zombies = 0;

    // Every directory under /proc is tried; entries without a stat file load as empty and fail the
    // field-count check.
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        // "pid (name) state ppid ...": the name may hold spaces and brackets, so read from its last bracket.
        const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();
        // After the last ')', field 0 is the state letter and field 1 the parent pid.
        const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), " ", "");

        if (fields.size() > 1 && fields[0] == "Z" && fields[1].getIntValue() == static_cast<int> (::getpid()))
            ++zombies;
    }

    return zombies;
}
#endif

TEST (DocumentOpener, AMissingOpenerFailsAndAGoneOwnerHearsNothing)
{
   #if JUCE_LINUX || JUCE_BSD
    // The folder stays but its script is deleted, and PATH is then narrowed to that folder alone,
    // so no xdg-open is found.
    FakeOpener fake (0);
    fake.folder.getChildFile ("xdg-open").deleteFile();
    const char* path = std::getenv ("PATH");
    const juce::String savedPath (path != nullptr ? path : "");
    ::setenv ("PATH", fake.folder.getFullPathName().toRawUTF8(), 1);

    std::optional<bool> answer;
    {
        tovik::DocumentOpener opener;
        opener.open (juce::URL ("file:///nothing"), [&answer] (bool opened) { answer = opened; });
        // Waits at most lostEventMs for an answer; the opener is destroyed at the end of the block
        // and the answer checked after it.
        sylvane::test::pumpUntil ([&] { return answer.has_value(); }, sylvane::test::lostEventMs);
    }
    ::setenv ("PATH", savedPath.toRawUTF8(), 1);
    ASSERT_TRUE (answer.has_value());
    EXPECT_FALSE (*answer);

    // Deleted before the opener answers: nothing is called afterwards, once the opener has exited and been collected.
    FakeOpener slow (0);
    const auto slowScript = slow.folder.getChildFile ("xdg-open");
    const auto started = slow.folder.getChildFile ("started"), exited = slow.folder.getChildFile ("exited");
    // This script marks when it starts, sleeps 0.3 s and marks when it exits, so the opener can be
    // destroyed while it runs.
    ASSERT_TRUE (slowScript.replaceWithText ("#!/bin/sh\necho x > \"" + started.getFullPathName() + "\"\nsleep 0.3\necho x > \""
                                             + exited.getFullPathName() + "\"\nexit 0\n", false, false, "\n"));
    ASSERT_TRUE (slowScript.setExecutePermission (true));
    bool called = false;
    {
        tovik::DocumentOpener opener;
        opener.open (juce::URL ("file:///nothing"), [&called] (bool) { called = true; });
        // The opener goes out of scope only once the script is known to be running.
        ASSERT_TRUE (sylvane::test::awaitEffect ("the opener's start", [&] { return started.exists(); }, "opening the URL"));
    }
    // Waits until the script has finished and no exited child of this process is left uncollected;
    // the pump after it gives any late callback its chance to run.
    EXPECT_TRUE (sylvane::test::awaitEffect ("the opener's exit, collected",
                                             [&] { return exited.exists() && zombieChildren() == 0; }, "opening the URL"));
    pumpMessages();
    EXPECT_FALSE (called);
   #endif
}


// The About panel may close while the opener still runs: the child must still be collected once it exits.
TEST (DocumentOpener, AnOpenerThatOutlivesItsPanelIsStillReaped)
{
   #if JUCE_LINUX || JUCE_BSD
    // Starts with no uncollected children, so any later count comes from these openers.
    ASSERT_EQ (zombieChildren(), 0);

    FakeOpener late (0);
    const auto exited = late.folder.getChildFile ("exited");
    const auto script = late.folder.getChildFile ("xdg-open");
    // Each run sleeps 0.5 s and then appends one x, so the count of x characters tells how many
    // have finished.
    ASSERT_TRUE (script.replaceWithText ("#!/bin/sh\nsleep 0.5\necho x >> \"" + exited.getFullPathName() + "\"\nexit 0\n",
                                         false, false, "\n"));
    ASSERT_TRUE (script.setExecutePermission (true));

    constexpr int panels = 3;

    // Each opener is destroyed at the end of its pass while its script is still sleeping.
    for (int panel = 0; panel < panels; ++panel)
    {
        tovik::DocumentOpener opener;
        opener.open (juce::URL ("file:///nothing"), [] (bool) {});
        pumpMessages();
    }

    // Counts only x characters, so newlines do not matter.
    const auto exits = [&exited] { return exited.loadFileAsString().retainCharacters ("x").length(); };
    ASSERT_TRUE (sylvane::test::awaitEffect ("every opener's line", [&] { return exits() == panels; }, "opening the URLs"));

    // The shell has written its line but may not have exited yet; then the reaper's next look, tens of milliseconds.
    EXPECT_TRUE (sylvane::test::awaitEffect ("every opener collected", [] { return zombieChildren() == 0; }, "their exits"));
   #endif
}

//==============================================================================
struct TopBarEditorTest : public EditorTest
{
    TopBarEditorTest()
    {
        // Scheme set to false and tooltips on before any editor is built, so every editor in these
        // tests starts the same way.
        processor.parameterManager.scheme.setValue (false, nullptr);
        processor.parameterManager.tooltips.setValue (true, nullptr);
    }

    // Returns the factory preset of that name, or one built from an empty File when none matches.
    tovik::Preset factoryPreset (const juce::String& name)
    {
        for (auto& preset : processor.presetManager.getPresets (tovik::Preset::Source::factory))
            if (preset.name == name)
                return preset;

        return tovik::Preset (juce::File());
    }

    VerbAudioProcessor processor;
};

TEST_F (TopBarEditorTest, TheArrowsStepFromTheLastFactoryPresetToTheFirstUserPresetAndBack)
{
    // Two user presets in a fresh presets folder, both holding mix at 0.25.
    const auto folder = sylvane::test::freshPresetsFolder();
    juce::StringPairArray values;
    values.set ("mix", "0.25");
    const auto text = sylvane::test::presetText ("SylvanePreset", values);
    ASSERT_TRUE (folder.getChildFile ("My Room.vltn").replaceWithText (text));
    ASSERT_TRUE (folder.getChildFile ("Zebra Hall.vltn").replaceWithText (text));

    // Starts at Wobbly Flicker, which the steps below treat as the last factory preset.
    auto last = factoryPreset ("Wobbly Flicker");
    ASSERT_TRUE (processor.presetManager.loadPreset (last));
    pumpMessages();

    VerbAudioProcessorEditor editor (processor);
    auto& bar = EditorProbe::topBar (editor);
    EXPECT_EQ (bar.presetNameButton.getButtonText(), "Wobbly Flicker");

    struct Step
    {
        bool next;
        const char* expected;
    };

    // Next from the last factory preset enters the user presets in name order, next from the last
    // user preset wraps to the first factory preset, and previous steps back across each boundary.
    for (const auto step : { Step { true, "My Room" }, Step { true, "Zebra Hall" }, Step { true, "Animated Atmosphere" },
                             Step { false, "Wobbly Flicker" }, Step { true, "My Room" }, Step { false, "Zebra Hall" } })
    {
        SCOPED_TRACE (step.expected);
        (step.next ? KitProbe::nextButton (bar) : KitProbe::previousButton (bar)).triggerClick();
        pumpMessages();
        EXPECT_EQ (processor.presetManager.getCurrentPreset().name, step.expected);
        EXPECT_EQ (bar.presetNameButton.getButtonText(), step.expected);
    }

    // The last step lands on Zebra Hall, so mix is expected at its stored 0.25.
    EXPECT_NEAR (sylvane::test::plainValue (processor, "mix"), 0.25f, 1.0e-6f);
    folder.deleteRecursively();
}

TEST_F (TopBarEditorTest, AHostProgramChangeUpdatesTheName)
{
    VerbAudioProcessorEditor editor (processor);
    // Program index 15 is expected to be Mist; after the pump the name button shows it.
    processor.setCurrentProgram (15);
    pumpMessages();
    EXPECT_EQ (EditorProbe::topBar (editor).presetNameButton.getButtonText(), "Mist");
}

TEST_F (TopBarEditorTest, AnOpenBrowserOrAboutPanelSilencesTheTooltipBar)
{
    VerbAudioProcessorEditor editor (processor);
    auto& bar = EditorProbe::topBar (editor);
    auto& tooltips = EditorProbe::tooltipBar (editor);

    // The same check for each button that opens an overlay: the name button for the browser and
    // the logo for About.
    for (auto* button : { static_cast<juce::Button*> (&bar.presetNameButton), static_cast<juce::Button*> (&KitProbe::logoButton (bar)) })
    {
        SCOPED_TRACE (button->getName());
        // sizeVisualiser is polled as the component under the mouse; it is expected to give text
        // while no overlay is open.
        tooltips.pollWith (&EditorProbe::sizeVisualiser (editor));
        EXPECT_TRUE (KitProbe::text (tooltips).isNotEmpty());

        button->triggerClick();
        pumpMessages();
        ASSERT_NE (KitProbe::shownOverlay (bar), nullptr);
        // In the editor, overlays go into the content component, at the same 0, 40, 740 by 272 as
        // in the fixture.
        EXPECT_EQ (KitProbe::shownOverlay (bar)->getParentComponent(), &EditorProbe::content (editor));
        EXPECT_EQ (KitProbe::shownOverlay (bar)->getBounds(), juce::Rectangle<int> (0, 40, 740, 272));
        tooltips.pollWith (&EditorProbe::sizeVisualiser (editor));
        // While an overlay is open, the tooltip bar is expected to show nothing for the same
        // component.
        EXPECT_TRUE (KitProbe::text (tooltips).isEmpty());

        if (dynamic_cast<tovik::AboutComponent*> (KitProbe::shownOverlay (bar)) != nullptr)
            snapshot (editor, 1.0f, "-about");

        // A second click closes the overlay, and the text returns on the next poll.
        button->triggerClick();
        pumpMessages();
        EXPECT_EQ (KitProbe::shownOverlay (bar), nullptr);
        tooltips.pollWith (&EditorProbe::sizeVisualiser (editor));
        EXPECT_TRUE (KitProbe::text (tooltips).isNotEmpty());
    }
}
} // namespace

/*
 * Builds the about panel. A background child paints wave lines from the about:: helpers, and the
 * version label, notice label and three icon buttons sit in nested flex columns laid out inside
 * contentArea on each resize. Button clicks go through the replaceable Links functions. The manual
 * link tries the local document first and falls back to the download address in the browser.
 * colourChanged sets the label colours and rebuilds the icons; the constructor calls it once so
 * everything has colours from the start.
 */
#include "framework/ui/AboutComponent.h"

#include "framework/presets/DataFolder.h"
#include "framework/ui/AboutContent.h"
#include "framework/ui/ColourIds.h"
#include "framework/ui/TovikLookAndFeel.h"
#include "resources/EmbeddedTypefaces.h"
#include "resources/SharedConstants.h"

#include <BinaryData.h>

#include <cmath>

namespace tovik
{

namespace
{
// One embedded typeface serves both labels.
const EmbeddedTypeface regularFace { &EmbeddedTypefaces::regular };

// Items stack from the top-left and are never stretched or centred.
juce::FlexBox makeColumn()
{
    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::column;
    box.alignContent = juce::FlexBox::AlignContent::flexStart;
    box.alignItems = juce::FlexBox::AlignItems::flexStart;
    box.justifyContent = juce::FlexBox::JustifyContent::flexStart;
    return box;
}

juce::FlexItem fixedItem (float width, float height, juce::Component& component)
{
    // Flex grow 0 with a minimum equal to the basis keeps each item at its given size even though
    // shrinking is allowed. The second overload does the same for a nested box.
    return juce::FlexItem (width, height, component).withMinWidth (width).withMinHeight (height).withFlex (0.0f, 1.0f);
}

juce::FlexItem fixedItem (float width, float height, juce::FlexBox& box)
{
    return juce::FlexItem (width, height, box).withMinWidth (width).withMinHeight (height).withFlex (0.0f, 1.0f);
}
} // namespace

//==============================================================================
AboutComponent::GraphicsComponent::GraphicsComponent() = default;

void AboutComponent::GraphicsComponent::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());

    const auto bg = findKitColour (*this, ThemeColourIds::backgroundColourId, true);
    const auto txt = findKitColour (*this, ThemeColourIds::textColourId, true);
    // The two line colours are the text colour mixed 20% and 30% toward the background.
    const auto c1 = txt.interpolatedWith (bg, 0.2f);
    const auto c2 = txt.interpolatedWith (bg, 0.3f);
    g.fillAll (bg);

    // There is one point per two physical pixels. For example, scale 2 and width 300 give n = 300
    // and dt = 1/300. The last point sits at t = 299/300, just short of the right edge.
    const auto n = about::wavePointCount (g.getInternalContext().getPhysicalPixelScaleFactor(), width);
    // A zero width gives n = 0, so each line is only its start point.
    const auto dt = n > 0 ? 1.0f / static_cast<float> (n) : 0.0f;
    // The member path is reused across paints and cleared after each stroke, so its space is
    // reserved only once.
    path.preallocateSpace (n);

    // The first line is close to the background, and each later line moves 3% further toward c1.
    auto lineColour = bg.interpolatedWith (c1, 0.2f);
    auto f = 1.2f;
    const juce::PathStrokeType stroke (0.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    for (int i = 0; i < 20; ++i)
    {
        const auto amplitude = about::waveAmplitude (i) * height;
        // waveNoise stays within 0 to 1, so each y lies between height minus amplitude and the
        // bottom edge.
        path.startNewSubPath (0.0f, height - about::waveNoise (0.0f, f) * amplitude);

        for (int k = 1; k < n; ++k)
        {
            const auto t = static_cast<float> (k) * dt;
            path.lineTo (t * width, height - about::waveNoise (t, f) * amplitude);
        }

        // The last line alone is drawn in c2, so it stands out from the graded ones.
        g.setColour (i == 19 ? c2 : lineColour);
        g.strokePath (path, stroke);

        path.clear();
        // Shrinking f by 0.2% per line shifts the first and third noise terms, so neighbouring
        // lines differ slightly.
        f *= 0.998f;
        lineColour = lineColour.interpolatedWith (c1, 0.03f);
    }
}

//==============================================================================
AboutComponent::AboutComponent()
    : versionLabel ("Plugin Version", about::getVersionLabelText(), false),
      noticeLabel ("Plugin Version", about::getNoticeText(), false),
      manualButton ("User Manual"),
      supportButton ("Contact Support"),
      webButton (about::getWebButtonName()),
      labelColumn (makeColumn()),
      buttonColumn (makeColumn()),
      outerColumn (makeColumn())
{
    // By default documents go to the panel's own opener, and addresses go to the desktop browser.
    links.openDocument = [this] (const juce::URL& url, std::function<void (bool)> whenDone)
    {
        documentOpener.open (url, std::move (whenDone));
    };
    links.openInBrowser = [] (const juce::URL& url) { url.launchInDefaultBrowser(); };

    // The background is added first, so it lies behind every later child.
    addAndMakeVisible (background);

    // These sizes match the flex items added below. Changing one without the other makes the
    // layout differ from the children's own sizes.
    versionLabel.setSize (200, 42);
    versionLabel.setBorderSize ({ 0, 1, 1, 1 });
    versionLabel.setFont (juce::Font (regularFace.get()).withHeight (14.0f));
    versionLabel.setJustificationType (juce::Justification::bottomLeft);

    noticeLabel.setSize (270, 18);
    noticeLabel.setBorderSize ({ 1, 1, 0, 1 });
    noticeLabel.setFont (juce::Font (regularFace.get()).withHeight (12.0f));
    noticeLabel.setJustificationType (juce::Justification::topLeft);

    for (auto* button : { &manualButton, &supportButton, &webButton })
    {
        button->setSize (150, 20);
        // The 5-pixel indent is cancelled by the -5 left margin given to each button item.
        button->setEdgeIndent (5);
    }

    // The web address may be longer than the other two texts: its button takes the width the address needs, in
    // the font the button draws with (the context's default), so it is never squeezed.
    webButton.setSize (juce::jmax (150, IconTextButton::widthToFit (webButton.getName(), juce::Font(), 20, 5)), 20);

    // Clicks call the actions, which read links at click time, so replacements made after
    // construction take effect.
    manualButton.onClick = [this] { openUserManual(); };
    supportButton.onClick = [this] { composeSupportMail(); };
    webButton.onClick = [this] { openWebSite(); };

    addAndMakeVisible (versionLabel);
    addAndMakeVisible (noticeLabel);
    addAndMakeVisible (manualButton);
    addAndMakeVisible (supportButton);
    addAndMakeVisible (webButton);

    // Called once here so the labels and icons have colours before the first paint.
    colourChanged();

    labelColumn.items.add (fixedItem (200.0f, 42.0f, versionLabel));
    labelColumn.items.add (fixedItem (270.0f, 18.0f, noticeLabel));

    // A negative left margin lines the icons up with the labels' text.
    for (auto* button : { &webButton, &manualButton, &supportButton })
        buttonColumn.items.add (fixedItem (static_cast<float> (button->getWidth()), 20.0f, *button).withMargin ({ 0.0f, 0.0f, 0.0f, -5.0f }));

    // The label column is 42 + 18 + 6 = 66 high, and its -4 top margin pulls it up. The button
    // column is 60 high, one 20-pixel row for each of the three buttons.
    outerColumn.items.add (fixedItem (270.0f, 42.0f + 18.0f + 6.0f, labelColumn).withMargin ({ -4.0f, 0.0f, 0.0f, 0.0f }));
    outerColumn.items.add (fixedItem (270.0f, 3.0f * 20.0f, buttonColumn));
}

AboutComponent::~AboutComponent() = default;

void AboutComponent::resized()
{
    background.setBounds (getLocalBounds());
    // The background covers the whole panel, while the columns use only the inset content area.
    outerColumn.performLayout (about::contentArea (getWidth(), getHeight()));
}

void AboutComponent::colourChanged()
{
    const auto text = findKitColour (*this, ThemeColourIds::textColourId, true);
    versionLabel.setColour (juce::Label::textColourId, text);
    noticeLabel.setColour (juce::Label::textColourId,
                           findKitColour (*this, ThemeColourIds::secondaryTextColourId, true));

    // Icons and button text use the text colour at 85% alpha, and pressed is a darker version of
    // that.
    const auto normal = text.withMultipliedAlpha (0.85f);
    const auto pressed = normal.darker (0.3f);

    setButtonIcon (normal, pressed, manualButton, BinaryData::literature_svg, BinaryData::literature_svgSize);
    setButtonIcon (normal, pressed, supportButton, BinaryData::mail_svg, BinaryData::mail_svgSize);
    setButtonIcon (normal, pressed, webButton, BinaryData::www_svg, BinaryData::www_svgSize);
}

void AboutComponent::setButtonIcon (juce::Colour normal, juce::Colour pressed, juce::DrawableButton& button,
                                    const char* svgData, int svgSize)
{
    // A negative size is clamped to zero before the cast to size_t.
    auto normalImage = juce::Drawable::createFromImageData (svgData, static_cast<size_t> (juce::jmax (0, svgSize)));

    // An icon that does not parse leaves the button with its text alone (a button needs an image: an empty one).
    if (normalImage == nullptr)
    {
        // The button gets an empty composite because it needs an image.
        const juce::DrawableComposite empty;
        button.setImages (&empty);
        button.setColour (juce::DrawableButton::textColourId, normal);
        return;
    }

    // Black in the SVG becomes the normal colour. A default Colour() leaves the icon as drawn.
    if (normal != juce::Colour())
        normalImage->replaceColour (juce::Colours::black, normal);

    auto overImage = normalImage->createCopy();
    // Only parts recoloured to normal change. A colour with perceived brightness below 0.5 gets
    // lightness ×0.95, and a brighter one gets ×1.05.
    overImage->replaceColour (normal, normal.withMultipliedLightness (normal.getPerceivedBrightness() < 0.5f ? 0.95f
                                                                                                          : 1.05f));
    auto downImage = normalImage->createCopy();
    downImage->replaceColour (normal, pressed);

    button.setImages (normalImage.get(), overImage.get(), downImage.get());
    button.setColour (juce::DrawableButton::textColourId, normal);
}

//==============================================================================
void AboutComponent::openUserManual()
{
    // This is a local file URL only when the manual exists in the data folder; otherwise it is the
    // download address.
    const auto url = about::userManualUrlFor (getDataFolder());
    const juce::URL download (userManualUrl);

    // When there is no local manual, the browser goes straight to the download address.
    if (! url.isLocalFile())
    {
        if (links.openInBrowser)
            links.openInBrowser (download);

        return;
    }

    // With no opener set, the click does nothing.
    if (! links.openDocument)
        return;

    // The fallback captures nothing of the panel, so it does not matter whether the panel still exists when the
    // opener answers.
    links.openDocument (url, [openInBrowser = links.openInBrowser, download] (bool opened)
    {
        // The browser is used only when the desktop opener reports that it failed.
        if (! opened && openInBrowser)
            openInBrowser (download);
    });
}

void AboutComponent::composeSupportMail()
{
    // Each link action does nothing while its function is empty.
    if (links.openInBrowser)
        links.openInBrowser (about::supportMailUrl (about::getDeviceDescription(),
                                                    juce::SystemStats::getOperatingSystemName()));
}

void AboutComponent::openWebSite()
{
    if (links.openInBrowser)
        links.openInBrowser (juce::URL (about::getWebAddress()));
}

} // namespace tovik

/*
 * Runs the editor's header: the name button mirrors the preset manager's current preset, the
 * arrows step through presets, and two buttons open the preset browser or the About panel as an
 * overlay. Overlays are children of the bar's parent, placed just below the bar. shownOverlay
 * marks the one on view, while the bar's unique_ptrs own its two overlays, so hiding one never
 * deletes it. Listeners of onOverlayChanged see null between any two overlays, and the layout
 * numbers come from topBarGeometry, fed with the display's safe-area insets.
 */
#include "framework/ui/TopBar.h"

#include "framework/presets/DataFolder.h"
#include "framework/ui/AboutComponent.h"
#include "framework/ui/HostKeys.h"
#include "framework/ui/PresetBrowser.h"
#include "framework/ui/Theme.h"
#include "framework/ui/TopBarGeometry.h"
#include "framework/ui/TovikLookAndFeel.h"
#include "resources/SharedConstants.h"

#include <BinaryData.h>

namespace tovik
{

TopBar::TopBar (PresetManager& manager) : presetManager (manager)
{
    // Paired with removeListener in the destructor; the manager is held by reference, so it has to
    // outlive the bar.
    presetManager.addListener (this);
    presetNameButton.setButtonText (presetManager.getCurrentPreset().name);

    presetNameButton.onClick = [this] { togglePresetBrowser(); };
    previousButton.onClick = [this] { presetManager.loadAdjacentPreset (-1); };
    nextButton.onClick = [this] { presetManager.loadAdjacentPreset (1); };
    logoButton.onClick = [this] { toggleAboutComponent(); };

    // The indent of 1 feeds logoButtonWidth: at a content height of 30 and a 2:1 logo, the button
    // is ceil(28 × 2) + 2 = 58 pixels wide.
    logoButton.setEdgeIndent (1);
    updateLogo();
    logoButton.setName ("About " + getProductNames().product);
    logoButton.setTooltip ("Click for info on plugin version and available resources");

    presetNameButton.setName ("Show/Hide Preset Browser");
    presetNameButton.setTooltip ("Save and recall presets");
    previousButton.setName ("Previous Preset");
    nextButton.setName ("Next Preset");

    addAndMakeVisible (presetNameButton);
    addAndMakeVisible (previousButton);
    addAndMakeVisible (nextButton);
    addAndMakeVisible (logoButton);
}

TopBar::~TopBar()
{
    // Callbacks stop before the members they touch go away. A deleted overlay leaves the parent,
    // as any JUCE component does when destroyed, and a queued close finds its SafePointer null.
    presetManager.removeListener (this);
    aboutComponent.reset();
    presetBrowser.reset();
    closedPresetBrowser.reset();
}

void TopBar::currentPresetChanged (const Preset& preset)
{
    presetNameButton.setButtonText (preset.name);
}

//==============================================================================
void TopBar::togglePresetBrowser()
{
    // Only a browser on view is hidden and deleted; a browser pushed aside by the About panel
    // counts as not shown, so the click builds a fresh one.
    if (presetBrowser != nullptr && shownOverlay == presetBrowser.get())
    {
        hideOverlay();
        presetBrowser.reset();
        return;
    }

    // Any older browser this assignment deletes is not on view, since that case returned above, so
    // shownOverlay cannot dangle.
    presetBrowser = std::make_unique<PresetBrowser> (presetManager);

    presetBrowser->onClose = [safeThis = juce::Component::SafePointer<TopBar> (this)] (PresetBrowser& browserToClose)
    {
        // The identity check ignores a browser that has since been replaced, so a stale close
        // cannot close the newer one.
        if (safeThis != nullptr && safeThis->presetBrowser.get() == &browserToClose)
            safeThis->closePresetBrowser();
    };

    // Swaps out the About panel if it is on view; the panel stays owned until its next toggle
    // rebuilds it. Without a parent nothing shows, and the next click creates another browser.
    showOverlay (presetBrowser.get());
}

void TopBar::closePresetBrowser()
{
    // A browser that the About panel has replaced in view leaves the panel where it is.
    if (shownOverlay != nullptr && shownOverlay == presetBrowser.get())
        hideOverlay();

    // The browser asks for its own closing from inside its close action: deleting it there would destroy the
    // function that is running. It goes once the call has returned, or with the bar, whichever comes first.
    closedPresetBrowser = std::move (presetBrowser);

    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<TopBar> (this)]
    {
        if (safeThis != nullptr)
            safeThis->closedPresetBrowser.reset();
    });
}

void TopBar::toggleAboutComponent()
{
    if (aboutComponent != nullptr && shownOverlay == aboutComponent.get())
    {
        hideOverlay();
        aboutComponent.reset();
        return;
    }

    aboutComponent = std::make_unique<AboutComponent>();
    showOverlay (aboutComponent.get());
}

void TopBar::hideOverlay()
{
    // Only detaches the overlay: ownership stays with the unique_ptr members, or with whoever
    // passed it to showOverlay.
    if (auto* parent = getParentComponent(); parent != nullptr && shownOverlay != nullptr)
        parent->removeChildComponent (parent->getIndexOfChildComponent (shownOverlay));

    shownOverlay = nullptr;
    // Dropping the focus return is what sends the keys back once the overlay goes.
    overlayFocusReturn.reset();

    if (onOverlayChanged)
        onOverlayChanged (nullptr);
}

void TopBar::showOverlay (juce::Component* overlay)
{
    auto* parent = getParentComponent();

    if (parent == nullptr)
        return;

    // The old overlay is detached and announced as gone before the new one goes in, so a listener
    // always sees null in between.
    if (shownOverlay != nullptr)
        parent->removeChildComponent (parent->getIndexOfChildComponent (shownOverlay));

    shownOverlay = nullptr;
    overlayFocusReturn.reset();

    if (onOverlayChanged)
        onOverlayChanged (nullptr);

    shownOverlay = overlay;

    if (shownOverlay != nullptr)
    {
        // An overlay is built after the editor left the keys to the host: its controls too.
        leaveKeysToHost (*shownOverlay);
        // addChildComponent does not make a component visible, hence setVisible first.
        shownOverlay->setVisible (true);
        parent->addChildComponent (shownOverlay);
        placeOverlay();
        overlayFocusReturn = std::make_unique<HostFocusReturn> (*this);
    }

    if (onOverlayChanged)
        onOverlayChanged (shownOverlay);
}

void TopBar::setRightComponent (juce::Component* component)
{
    // The component is not owned: the old one is only removed, never deleted.
    if (rightComponent != nullptr)
        removeChildComponent (rightComponent);

    rightComponent = component;

    if (rightComponent != nullptr)
    {
        addAndMakeVisible (rightComponent);
        resized();
    }
}

void TopBar::setOverlayHeight (int height)
{
    overlayHeight = height;

    if (shownOverlay != nullptr)
        placeOverlay();
}

void TopBar::placeOverlay()
{
    // The overlay is a sibling, so the bar's position in the parent is also the overlay's origin;
    // a negative height is clamped to 0.
    shownOverlay->setBounds (getX(), getBottom(), getWidth(), juce::jmax (0, overlayHeight));
}

//==============================================================================
std::unique_ptr<juce::Drawable> TopBar::createLogo (const void* svgData, size_t svgSize, juce::Colour background,
                                                    juce::Colour text)
{
    auto logo = juce::Drawable::createFromImageData (svgData, svgSize);

    // A button needs an image; an empty one has no size, so the layout gives it none.
    if (logo == nullptr)
        return std::make_unique<juce::DrawableComposite>();

    Theme::processLogoColours (*logo, background, text);
    return logo;
}

void TopBar::updateLogo()
{
    const auto& scheme = getTovikLookAndFeel (*this).colourScheme;
    const auto logo = createLogo (BinaryData::mainlogo_svg, BinaryData::mainlogo_svgSize, scheme.background, scheme.text);
    logoButton.setImages (logo.get());
}

void TopBar::paint (juce::Graphics& g)
{
    getTovikLookAndFeel (*this).drawTopBarBackground (g, *this);
}

void TopBar::resized()
{
    // -10 is what safeMargin yields at no inset, so without a window the margins alone decide the
    // sides.
    auto leftSafe = -10;
    auto rightSafe = -10;

    if (auto* peer = getPeer())
    {
        auto& window = peer->getComponent();
        const auto screenBounds = window.getScreenBounds();

        if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (screenBounds))
        {
            const auto inWindow = window.getLocalArea (this, getLocalBounds());
            // Example: a 44-pixel left inset with the bar at the window's edge gives 44 − 0 − 10 =
            // 34, which beats the left margin of 11.
            leftSafe = topBarGeometry::safeMargin (display->safeAreaInsets.getLeft(), inWindow.getX());
            rightSafe = topBarGeometry::safeMargin (display->safeAreaInsets.getRight(),
                                                    window.getWidth() - inWindow.getRight());
        }
    }

    const auto* normalImage = logoButton.getNormalImage();
    const auto logoImage = normalImage != nullptr ? normalImage->getDrawableBounds() : juce::Rectangle<float>();
    const auto rightBounds = rightComponent != nullptr ? rightComponent->getBounds() : juce::Rectangle<int>();

    const auto layout = topBarGeometry::layout (getWidth(), getHeight(), margins, leftSafe, rightSafe, logoImage,
                                                logoButton.getEdgeIndent(),
                                                rightComponent != nullptr ? &rightBounds : nullptr);

    presetNameButton.setBounds (layout.presetName);
    // drawButtonBackground reads this property to round the button's corners.
    presetNameButton.getProperties().set (cornerRadius, layout.presetNameCornerRadius);
    previousButton.setBounds (layout.previous);
    nextButton.setBounds (layout.next);
    logoButton.setBounds (layout.logo);

    if (rightComponent != nullptr)
        rightComponent->setBounds (layout.right);
}

void TopBar::childBoundsChanged (juce::Component* child)
{
    // A right component that resizes itself is laid out again; the new bounds fire this once more,
    // but the second pass yields the same bounds and setBounds then changes nothing, so it
    // settles.
    if (child != nullptr && child == rightComponent)
        resized();
}

void TopBar::colourChanged()
{
    updateLogo();
    // The bar claims opacity only at full alpha, so JUCE still paints what lies behind a
    // translucent background.
    setOpaque (findKitColour (*this, backgroundColourId).getAlpha() == 255);
    repaint();
}

} // namespace tovik

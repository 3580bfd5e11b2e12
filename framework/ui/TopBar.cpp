#include "framework/ui/TopBar.h"

#include "framework/presets/PresetManager.h"
#include "framework/ui/TovikLookAndFeel.h"

namespace tovik
{

TopBar::TopBar (PresetManager& manager) : presetManager (manager)
{
    presetNameButton.setButtonText (presetManager.getCurrentPreset().name);
    addAndMakeVisible (presetNameButton);
}

TopBar::~TopBar() = default;

void TopBar::showOverlay (juce::Component* overlay)
{
    auto* parent = getParentComponent();

    if (parent == nullptr)
        return;

    if (shownOverlay != nullptr)
        parent->removeChildComponent (parent->getIndexOfChildComponent (shownOverlay));

    shownOverlay = nullptr;

    if (onOverlayChanged)
        onOverlayChanged (nullptr);

    shownOverlay = overlay;

    if (shownOverlay != nullptr)
    {
        parent->addAndMakeVisible (shownOverlay);
        placeOverlay();
    }

    if (onOverlayChanged)
        onOverlayChanged (shownOverlay);
}

void TopBar::setRightComponent (juce::Component* component)
{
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
    shownOverlay->setBounds (getX(), getBottom(), getWidth(), juce::jmax (0, overlayHeight));
}

void TopBar::paint (juce::Graphics& g)
{
    getTovikLookAndFeel (*this).drawTopBarBackground (g, *this);
}

void TopBar::resized()
{
    const auto left = margins.getLeft();
    const auto right = margins.getRight();
    const auto top = margins.getTop();
    const auto contentWidth = getWidth() - left - right;
    const auto contentHeight = juce::jmax (0, getHeight() - top - margins.getBottom() - 1);

    const auto d = (contentWidth - 300) / 2;
    presetNameButton.setBounds (left + d, top, juce::jmax (0, contentWidth - 2 * d), contentHeight);

    if (rightComponent != nullptr)
        rightComponent->setTopLeftPosition (left + contentWidth - rightComponent->getWidth(),
                                            top + (contentHeight - rightComponent->getHeight()) / 2);
}

void TopBar::childBoundsChanged (juce::Component* child)
{
    if (child != nullptr && child == rightComponent)
        resized();
}

} // namespace tovik

/*
 * Maps the kit's colour scheme onto JUCE's V4 scheme and onto each colour ID set below. It also
 * supplies the lookups that let kit components find a kit look-and-feel and kit colours even under
 * a foreign look-and-feel. A fallback look-and-feel is built on first use and deleted at JUCE
 * shutdown. It answers whenever the component's own look-and-feel cannot.
 */
#include "framework/ui/TovikLookAndFeel.h"

#include "framework/ui/ColourIds.h"
#include "framework/ui/KitGeometry.h"
#include "framework/ui/Labeled.h"
#include "framework/ui/TextButton.h"
#include "framework/ui/VerbLookAndFeel.h"

namespace tovik
{

TovikLookAndFeel::TovikLookAndFeel() : colourScheme (tovik::ColourScheme::classDefault())
{
    // colourScheme is set in the initialiser list, so it is ready when this reads it.
    applyColourScheme();
}

void TovikLookAndFeel::setEnabledLook (juce::Component& component, bool enabled)
{
    component.setAlpha (kitGeometry::enabledLookAlpha (enabled));
}

void TovikLookAndFeel::applyColourScheme()
{
    const auto& s = colourScheme;
    const auto transparent = juce::Colour();
    // 85% of the way from the text colour to the background; the top bar's bottom line uses it.
    const auto muted = s.text.interpolatedWith (s.background, 0.85f);

    auto juceScheme = getCurrentColourScheme();
    juceScheme.setUIColour (juce::LookAndFeel_V4::ColourScheme::windowBackground, s.background);
    juceScheme.setUIColour (juce::LookAndFeel_V4::ColourScheme::defaultText, s.text);
    juceScheme.setUIColour (juce::LookAndFeel_V4::ColourScheme::defaultFill, s.accent);
    // setColourScheme resets JUCE's widget colours from the scheme, so every setColour below has
    // to follow it or be overwritten.
    setColourScheme (juceScheme);

    setColour (ThemeColourIds::backgroundColourId, s.background);
    setColour (ThemeColourIds::textColourId, s.text);
    setColour (ThemeColourIds::secondaryTextColourId, s.secondaryText);
    setColour (accentColourId, s.accent);
    setColour (ThemeColourIds::transparentColourId, transparent);
    // Selected text is drawn in the background colour, against selectionColourId.
    setColour (ThemeColourIds::selectedTextColourId, s.background);
    setColour (ThemeColourIds::selectionColourId, s.selection);
    setColour (ThemeColourIds::mutedColourId, muted);
    setColour (ThemeColourIds::surfaceColourId, s.surface);
    setColour (ThemeColourIds::surfaceSecondaryTextColourId, s.secondaryText);
    setColour (ThemeColourIds::surfaceAccentColourId, s.accent);
    setColour (ThemeColourIds::surfaceTextColourId, s.text);
    setColour (ThemeColourIds::surfaceHighlightColourId, s.surface.brighter (0.2f));
    setColour (FlexPanel::backgroundColourId, transparent);
    // contrasting shifts towards black or white by the given amount: 0.1 for panel titles, 0.05
    // for separators.
    setColour (FlexPanel::titleTextColourId, s.text.contrasting (0.1f));
    setColour (FlexPanel::separatorColourId, s.background.contrasting (0.05f));
    setColour (FlexPanel::headerBackgroundColourId, transparent);
    setColour (juce::ResizableWindow::backgroundColourId, s.background);
    setColour (juce::Slider::backgroundColourId, s.sliderBackground);
    setColour (juce::Slider::thumbColourId, s.sliderThumb);
    setColour (juce::Slider::rotarySliderOutlineColourId, s.sliderOutline);
    setColour (juce::Slider::trackColourId, transparent);
    setColour (juce::Slider::rotarySliderFillColourId, s.accent);
    setColour (juce::Slider::textBoxOutlineColourId, transparent);
    setColour (Labeled<Slider>::labelTextColourId, s.secondaryText);
    setColour (juce::TextButton::buttonColourId, s.controlBackground);
    setColour (juce::TextButton::buttonOnColourId, s.accent);
    setColour (juce::TextButton::textColourOnId, s.controlTextOn);
    setColour (juce::TextButton::textColourOffId, s.controlText);
    setColour (TextButton::outlineColourId, s.controlOutline);
    setColour (juce::ComboBox::backgroundColourId, s.controlBackground);
    setColour (juce::ComboBox::textColourId, s.controlText);
    setColour (juce::ComboBox::outlineColourId, s.controlOutline);
    setColour (juce::ComboBox::arrowColourId, s.controlText);
    setColour (juce::PopupMenu::backgroundColourId, s.controlBackground);
    setColour (juce::PopupMenu::textColourId, s.controlText);
    // Highlighted menu items swap the control's text and background colours.
    setColour (juce::PopupMenu::highlightedBackgroundColourId, s.controlText);
    setColour (juce::PopupMenu::highlightedTextColourId, s.controlBackground);
    setColour (juce::ListBox::backgroundColourId, transparent);
    setColour (juce::ScrollBar::thumbColourId, s.background.contrasting (0.6f));
    setColour (juce::ScrollBar::trackColourId, s.background.contrasting (0.1f));
    setColour (juce::AlertWindow::backgroundColourId, s.surface);
    setColour (juce::AlertWindow::outlineColourId, transparent);
    setColour (TopBar::backgroundColourId, s.background);
    setColour (TopBar::bottomLineColourId, muted);
}

//==============================================================================
namespace
{
/** Owns the fallback look-and-feel until JUCE shuts down. */
class FallbackLookAndFeelHolder : private juce::DeletedAtShutdown
{
public:
    static FallbackLookAndFeelHolder& get()
    {
        // Built on first call; the destructor clears instance, so a call after DeletedAtShutdown
        // has run builds a new one.
        if (instance == nullptr)
            instance = new FallbackLookAndFeelHolder();

        return *instance;
    }

    // A concrete class of the family, since TovikLookAndFeel has pure virtual methods and cannot
    // be built itself.
    VerbLookAndFeel lookAndFeel;

private:
    FallbackLookAndFeelHolder() = default;
    ~FallbackLookAndFeelHolder() override { instance = nullptr; }

    static inline FallbackLookAndFeelHolder* instance = nullptr;
};
} // namespace

TovikLookAndFeel& getFallbackLookAndFeel()
{
    return FallbackLookAndFeelHolder::get().lookAndFeel;
}

TovikLookAndFeel& getTovikLookAndFeel (const juce::Component& component)
{
    // Only a look-and-feel actually derived from TovikLookAndFeel is returned; JUCE's default or
    // any other one falls back.
    if (auto* kitLookAndFeel = dynamic_cast<TovikLookAndFeel*> (&component.getLookAndFeel()))
        return *kitLookAndFeel;

    return getFallbackLookAndFeel();
}

juce::Colour findKitColour (const juce::Component& component, int colourId, bool inheritFromParent)
{
    // With inheritFromParent false the loop checks the component alone; with it true it climbs to
    // the root. Only colours set on components count at this stage.
    for (auto* c = &component; c != nullptr; c = inheritFromParent ? c->getParentComponent() : nullptr)
        if (c->isColourSpecified (colourId))
            return c->findColour (colourId);

    const auto& lookAndFeel = component.getLookAndFeel();

    // Example: TopBar::backgroundColourId under a plain LookAndFeel_V4 is not specified there, so
    // the fallback's scheme background is returned.
    if (lookAndFeel.isColourSpecified (colourId))
        return lookAndFeel.findColour (colourId);

    return getFallbackLookAndFeel().findColour (colourId);
}

} // namespace tovik

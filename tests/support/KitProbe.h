#pragma once

#include "framework/ui/AboutComponent.h"
#include "framework/ui/ColourScheme.h"
#include "framework/ui/FlexPanel.h"
#include "framework/ui/OnOffTextButton.h"
#include "framework/ui/PresetBrowser.h"
#include "framework/ui/TooltipDisplayComponent.h"
#include "framework/ui/TopBar.h"
#include "framework/ui/TovikLookAndFeel.h"

namespace tovik
{
/** The parts of the kit's components, colour scheme and look-and-feel that the tests find, click and read, kept out
    of their public interface (each names this struct its friend). */
struct KitProbe
{
    //==============================================================================
    /** The overlay the bar shows, or null. */
    static juce::Component* shownOverlay (const TopBar& t) noexcept { return t.shownOverlay; }
    /** The browser, while one exists (shown, or replaced in view by the About panel). */
    static PresetBrowser* presetBrowser (const TopBar& t) noexcept { return t.presetBrowser.get(); }
    /** The About panel, while one exists (shown, or replaced in view by the browser). */
    static AboutComponent* aboutComponent (const TopBar& t) noexcept { return t.aboutComponent.get(); }
    static ArrowButton& previousButton (TopBar& t) noexcept { return t.previousButton; }
    static ArrowButton& nextButton (TopBar& t) noexcept { return t.nextButton; }
    static juce::DrawableButton& logoButton (TopBar& t) noexcept { return t.logoButton; }

    //==============================================================================
    static juce::ListBox& sourcesList (PresetBrowser& b) noexcept { return b.sourcesList; }
    static juce::ListBox& presetsList (PresetBrowser& b) noexcept { return b.presetsList; }
    static juce::TextButton& saveButton (PresetBrowser& b) noexcept { return b.saveButton; }
    static juce::TextButton& deleteButton (PresetBrowser& b) noexcept { return b.deleteButton; }
    static juce::TextButton& selectMultipleButton (PresetBrowser& b) noexcept { return b.selectMultipleButton; }
    static juce::TextButton& selectAllButton (PresetBrowser& b) noexcept { return b.selectAllButton; }
    static const PresetBrowserState& state (const PresetBrowser& b) noexcept { return b.state; }
    static bool isSelectMultiple (const PresetBrowser& b) noexcept { return b.presetsModel.selectMultiple; }

    //==============================================================================
    static juce::Label& versionLabel (AboutComponent& a) noexcept { return a.versionLabel; }
    static juce::Label& noticeLabel (AboutComponent& a) noexcept { return a.noticeLabel; }
    static IconTextButton& manualButton (AboutComponent& a) noexcept { return a.manualButton; }
    static IconTextButton& supportButton (AboutComponent& a) noexcept { return a.supportButton; }
    static IconTextButton& webButton (AboutComponent& a) noexcept { return a.webButton; }

    //==============================================================================
    static const juce::String& offText (const OnOffTextButton& b) noexcept { return b.offText; }
    static const juce::String& onText (const OnOffTextButton& b) noexcept { return b.onText; }

    //==============================================================================
    /** The text the bar shows now. */
    static const juce::String& text (const TooltipDisplayComponent& b) noexcept { return b.text; }

    //==============================================================================
    /** The panel as an item of its parent panel. */
    static const juce::FlexItem& flexItem (const FlexPanel& p) noexcept { return p.flexItem; }
    /** The flex box the panel lays its items out with. */
    static const juce::FlexBox& flexBox (const FlexPanel& p) noexcept { return p.flexBox; }
};
} // namespace tovik

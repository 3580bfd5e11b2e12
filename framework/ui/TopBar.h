#pragma once

#include "framework/presets/PresetManager.h"
#include "framework/ui/ArrowButton.h"
#include "framework/ui/HostFocusReturn.h"
#include "framework/ui/TovikComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tovik
{

class AboutComponent;
class PresetBrowser;

//==============================================================================
/** The editor's header strip: the current preset's name on a button that opens and closes the preset browser,
    arrows to the previous and next preset, the logo as a button that opens and closes the About panel, and a
    component the editor hands in at its right end.

    The browser and the About panel are overlays: shown in the bar's parent directly below the bar, one at a time.
    Message thread only.
*/
class TopBar : public TovikComponent<juce::Component>,
               public PresetManager::Listener
{
public:
    enum ColourIds
    {
        bottomLineColourId = 0x400,
        backgroundColourId = 0x401
    };

    /** How a look-and-feel draws the bar. */
    struct LookAndFeelMethods
    {
        virtual ~LookAndFeelMethods() = default;
        virtual void drawTopBarBackground (juce::Graphics&, TopBar&) = 0;
    };

    /** The bar shows and steps through the manager's presets; it listens to it for as long as it lives. */
    explicit TopBar (PresetManager& manager);
    ~TopBar() override;

    /** Told each change of the shown overlay; a null pointer when none is shown, also between one overlay and the
        next.
    */
    std::function<void (juce::Component*)> onOverlayChanged;

    /** Replaces the shown overlay (null shows none). Nothing happens while the bar has no parent. */
    void showOverlay (juce::Component* overlay);

    /** The component shown right-aligned and vertically centred in the bar, at its own size; null for none. */
    void setRightComponent (juce::Component* component);

    /** The height a shown overlay gets below the bar; a shown overlay takes it at once. */
    void setOverlayHeight (int height);

    /** Rebuilds the logo in the colours of the look-and-feel's scheme. */
    void updateLogo();

    /** The logo from SVG data in the colours of a scheme's background and text. Data that does not parse gives an
        empty drawable, which the bar lays out with no width.
    */
    [[nodiscard]] static std::unique_ptr<juce::Drawable> createLogo (const void* svgData, size_t svgSize,
                                                                     juce::Colour background, juce::Colour text);

    /** Shows the preset's name. */
    void currentPresetChanged (const Preset& preset) override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void childBoundsChanged (juce::Component* child) override;
    void colourChanged() override;

private:
    // The tests' view of the parts (defined with the tests).
    friend struct KitProbe;

    void togglePresetBrowser();
    void toggleAboutComponent();
    void closePresetBrowser();
    void hideOverlay();
    void placeOverlay();

public:
    /** Shows the current preset's name; the editor may give it a look-and-feel of its own. */
    juce::TextButton presetNameButton;

private:
    PresetManager& presetManager;
    ArrowButton previousButton { "Previous Preset", juce::MathConstants<float>::pi };
    ArrowButton nextButton { "Next Preset", 0.0f };
    juce::DrawableButton logoButton { "Plugin Logo", juce::DrawableButton::ImageFitted };
    juce::Component* shownOverlay = nullptr;
    std::unique_ptr<PresetBrowser> presetBrowser;
    std::unique_ptr<AboutComponent> aboutComponent;
    juce::Component* rightComponent = nullptr;

    /** A browser that closed itself: it is deleted once its own call has returned. */
    std::unique_ptr<PresetBrowser> closedPresetBrowser;

    /** While an overlay is shown: where the keys go back to when it is removed (the browser's list takes them). */
    std::unique_ptr<HostFocusReturn> overlayFocusReturn;

public:
    /** Space between the bar's edges and its content: top, left, bottom, right. */
    juce::BorderSize<int> margins { 6, 11, 6, 11 };

private:
    int overlayHeight = 200;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TopBar)
};

} // namespace tovik

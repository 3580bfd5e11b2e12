#pragma once

#include "framework/ui/TovikComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tovik
{

class PresetManager;

//==============================================================================
/** The editor's header strip: the preset name button, a component the editor hands in at its right end, and the
    overlay (a component shown in the bar's parent directly below the bar, one at a time).
*/
class TopBar : public TovikComponent<juce::Component>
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

    /** The bar shows the manager's current preset. */
    explicit TopBar (PresetManager& manager);
    ~TopBar() override;

    /** Told each change of the shown overlay; a null pointer when none is shown. */
    std::function<void (juce::Component*)> onOverlayChanged;

    /** Replaces the shown overlay (null shows none). Nothing happens while the bar has no parent. */
    void showOverlay (juce::Component* overlay);

    /** The component shown right-aligned and vertically centred in the bar, at its own size; null for none. */
    void setRightComponent (juce::Component* component);

    /** The height a shown overlay gets below the bar; a shown overlay takes it at once. */
    void setOverlayHeight (int height);

    [[nodiscard]] juce::Component* getShownOverlay() const noexcept { return shownOverlay; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void childBoundsChanged (juce::Component* child) override;
    void colourChanged() override { repaint(); }

    /** Shows the current preset's name; the editor may give it a look-and-feel of its own. */
    juce::TextButton presetNameButton;

    /** Space between the bar's edges and its content: top, left, bottom, right. */
    juce::BorderSize<int> margins { 6, 11, 6, 11 };

private:
    void placeOverlay();

    PresetManager& presetManager;
    juce::Component* shownOverlay = nullptr;
    juce::Component* rightComponent = nullptr;
    int overlayHeight = 200;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TopBar)
};

} // namespace tovik

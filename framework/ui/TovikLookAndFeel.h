#pragma once

#include "framework/ui/ColourScheme.h"
#include "framework/ui/FlexPanel.h"
#include "framework/ui/TopBar.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tovik
{

//==============================================================================
/** Root of the kit's look-and-feel family: holds the colour scheme and the kit's own drawing operations, and
    draws the kit's panels and top bar.
*/
class TovikLookAndFeel : public juce::LookAndFeel_V4,
                         public FlexPanel::LookAndFeelMethods,
                         public TopBar::LookAndFeelMethods
{
public:
    /** Starts from the class default scheme and applies it (only the base mapping runs here, whatever the final
        class: the object is still a TovikLookAndFeel while this constructor runs).
    */
    TovikLookAndFeel();
    ~TovikLookAndFeel() override = default;

    /** Font of the kit's labels. */
    virtual juce::Font getDefaultLabelFont() = 0;

    /** Places a labelled slider's label. */
    virtual void positionSliderLabel (juce::Slider& slider, juce::Component& label) = 0;

    /** Component alpha 1 when enabled, 0.65 when not. */
    virtual void setEnabledLook (juce::Component& component, bool enabled);

    /** Lower bound of a pop-up menu item's horizontal text inset, in pixels. */
    virtual int getPopupMenuItemMargin() = 0;

    /** Placement of a pop-up menu item's text. */
    virtual juce::Justification getPopupMenuItemJustification (const juce::String& itemText) = 0;

    /** Makes the colour table follow `colourScheme`. Call it after changing the scheme; nothing watches it. */
    virtual void applyColourScheme();

    tovik::ColourScheme colourScheme;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TovikLookAndFeel)
};

//==============================================================================
/** The component's look-and-feel when it belongs to the kit's family, else the kit's fallback look-and-feel.

    A component's look-and-feel is its own, a parent's or JUCE's process-wide default. That default is shared by
    every plug-in instance in a host and is JUCE's own while no editor of the kit is open, so it is never assumed to
    be of the family.
    Message thread only.
*/
[[nodiscard]] TovikLookAndFeel& getTovikLookAndFeel (const juce::Component& component);

/** A look-and-feel of the family that exists while JUCE runs: built on first use, deleted when JUCE shuts down
    (and built again if used after that). It is never set on a component, so nothing keeps a reference to it.
    Message thread only.
*/
[[nodiscard]] TovikLookAndFeel& getFallbackLookAndFeel();

/** A component's colour as `juce::Component::findColour` finds it, except that a colour its look-and-feel does
    not know (a kit colour under a look-and-feel outside the family) is taken from the fallback look-and-feel
    instead of asserting and returning black.
*/
[[nodiscard]] juce::Colour findKitColour (const juce::Component& component, int colourId, bool inheritFromParent = false);

} // namespace tovik

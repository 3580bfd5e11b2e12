#pragma once

#include "framework/ui/TovikComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tovik
{

//==============================================================================
/** A one-line strip that shows the tooltip of the component under the mouse, in place of floating tooltip
    windows. A tooltip "name | help" is drawn with the name in the bold face and the rest, from the "|" on, in a
    second face; a tooltip without "|" is shown after the component's name and " | "; a component without a tooltip
    shows its name.

    Only components inside `root` (it or its descendants) and in the bar's own window count. Polls every 60 ms while
    shown; never takes the mouse itself. Message thread only.
*/
class TooltipDisplayComponent : public TovikComponent<juce::Component>,
                                private juce::Timer
{
public:
    /** Starts shown and polling. The root may be null: then every component of the window counts. */
    explicit TooltipDisplayComponent (juce::Component* rootComponent);
    ~TooltipDisplayComponent() override;

    /** Shown: polls again (a running timer keeps its phase). Not shown: stops polling and goes blank. */
    void setTooltipsShown (bool shown);

    /** The text the bar takes for a component under the mouse, as the polling rule gives it; `current` is kept when
        the component is null or in another window than `bar`.
    */
    [[nodiscard]] static juce::String textFor (juce::Component* underMouse, const juce::Component& bar,
                                               const juce::Component* root, bool enabled, const juce::String& current);

    /** One poll, as the timer runs it, with the given component under the mouse. Repaints only when the text
        changed or the bar was just shown again, and says whether it did.
    */
    bool pollWith (juce::Component* underMouse);

    void paint (juce::Graphics& g) override;

    /** The text as the bar draws it, on one line: the name part in the bold face, the rest in the second face. */
    [[nodiscard]] static juce::TextLayout layoutOnOneLine (const juce::String& text, juce::Colour colour);

    /** The horizontal scale at which a line of the natural width fits the available width: 1 when it fits. A help
        text is never wrapped, since the bar has room for one line only; it is narrowed to fit instead. Pure.
    */
    [[nodiscard]] static float horizontalScaleToFit (float naturalWidth, float availableWidth) noexcept;

private:
    // The tests' view of the parts (defined with the tests).
    friend struct KitProbe;

    void timerCallback() override;

    juce::String text;
    juce::Component* root = nullptr;
    bool enabled = true;
    bool refreshPending = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TooltipDisplayComponent)
};

} // namespace tovik

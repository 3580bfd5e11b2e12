#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tovik
{

//==============================================================================
/** The plain fill behind everything in an editor, with an optional one-pixel outline and rounded corners.
    It is opaque exactly when its fill colour is.
*/
class BackgroundComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x600,
        outlineColourId = 0x601
    };

    /** Both colours start transparent: the component draws nothing until its owner colours it. */
    BackgroundComponent();
    ~BackgroundComponent() override = default;

    void paint (juce::Graphics& g) override;
    void colourChanged() override;

    /** Corner size of the fill and the outline; 0 draws plain rectangles. */
    int cornerRadius = 0;

    /** The outline's rectangle for a component of the given size: inset half a pixel, never negative. */
    [[nodiscard]] static juce::Rectangle<float> outlineBounds (int width, int height) noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BackgroundComponent)
};

} // namespace tovik

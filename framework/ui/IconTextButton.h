#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tovik
{

//==============================================================================
/** A drawable button that shows its icon in a square at its left and its name as text to the right of it. */
class IconTextButton : public juce::DrawableButton
{
public:
    explicit IconTextButton (const juce::String& name);

    /** Draws the text; the icon images are the base class's children. */
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** The icon's square at the left, inside the edge indent. */
    juce::Rectangle<float> getImageBounds() const override;

    /** The icon's square for a button of the size and edge indent. */
    [[nodiscard]] static juce::Rectangle<float> imageBoundsFor (int width, int height, int edgeIndent) noexcept;

    /** Where the text goes, right of the icon whose bounds are given. */
    [[nodiscard]] static juce::Rectangle<int> textAreaFor (int width, int height, int edgeIndent,
                                                           juce::Rectangle<float> imageBounds) noexcept;

    /** The width a button of the height and edge indent needs to show the text in the font unsqueezed. */
    [[nodiscard]] static int widthToFit (const juce::String& text, const juce::Font& font, int height, int edgeIndent);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconTextButton)
};

} // namespace tovik

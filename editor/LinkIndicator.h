#pragma once

#include "framework/ui/TovikComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/** One half of the bracket that ties the Delay Link button to the two delay knobs: a stroke from the left edge to the
    middle, then one from the middle down to the bottom edge (flag 0, the upper half) or up to the top edge (flag 1,
    the lower half). Pure decoration: clicks go to whatever lies below it. 35 x 19 in the editor.
*/
class LinkIndicator : public tovik::TovikComponent<juce::Component>
{
public:
    explicit LinkIndicator (int indicatorFlag);
    ~LinkIndicator() override;

    void paint (juce::Graphics& g) override;

    /** The two strokes for a size and a flag, each 1 pixel wide inside a 1-pixel border; a stroke with no width or
        height is left out.
    */
    [[nodiscard]] static juce::RectangleList<float> strokes (int width, int height, int flag);

    /** 0: the vertical stroke goes down from the middle; 1: it goes up. */
    const int flag;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinkIndicator)
};

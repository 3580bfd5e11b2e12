#pragma once

#include "framework/ui/TovikComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tovik
{

//==============================================================================
/** The editor's header strip. This holds what its look-and-feel draws: the bar's fill and bottom line. */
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

    TopBar() = default;
    ~TopBar() override = default;

    void paint (juce::Graphics& g) override;
    void colourChanged() override { repaint(); }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TopBar)
};

} // namespace tovik

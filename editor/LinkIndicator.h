#pragma once

#include "framework/ui/TovikComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/** One of the two brackets beside the Delay Link button, 35 x 19: flag 0 is the upper one, 1 the lower one. It
    holds its place; the bracket's drawing comes with the indicator's own work.
*/
class LinkIndicator : public tovik::TovikComponent<juce::Component>
{
public:
    explicit LinkIndicator (int indicatorFlag) : flag (indicatorFlag) { setInterceptsMouseClicks (false, false); }
    ~LinkIndicator() override = default;

    const int flag;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinkIndicator)
};

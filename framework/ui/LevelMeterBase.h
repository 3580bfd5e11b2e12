#pragma once

#include "framework/ui/TimerUpdateableMixin.h"
#include "framework/ui/TovikComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tovik
{

class LevelSource;

//==============================================================================
/** A display of one of the processor's level sources, refreshed by the editor's timer. The source belongs to the
    processor and outlives every editor; a meter without one shows nothing and does nothing. Message thread only.
*/
class LevelMeterBase : public TovikComponent<juce::Component>,
                       public TimerUpdateableMixin
{
public:
    /** Null is allowed: the meter then draws nothing, ignores clicks and never repaints on a tick. */
    explicit LevelMeterBase (LevelSource* levelSource) : source (levelSource) {}
    ~LevelMeterBase() override = default;

protected:
    LevelSource* const source;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LevelMeterBase)
};

} // namespace tovik

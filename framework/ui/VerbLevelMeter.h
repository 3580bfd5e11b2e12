#pragma once

#include "framework/ui/TimerUpdateableMixin.h"
#include "framework/ui/TovikComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tovik
{

class LevelSource;

//==============================================================================
/** A level meter on one of the processor's level sources, 63 x 8 pixels in the editor. It stands in its place
    without drawing yet: the meter's picture, decay and reset come with the meters' own work.
*/
class VerbLevelMeter : public TovikComponent<juce::Component>,
                       public TimerUpdateableMixin
{
public:
    /** The source belongs to the processor and outlives every editor; null shows nothing. */
    explicit VerbLevelMeter (LevelSource* levelSource) : source (levelSource) {}
    ~VerbLevelMeter() override = default;

    void update() override {}

    [[nodiscard]] LevelSource* getSource() const noexcept { return source; }

private:
    LevelSource* source;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerbLevelMeter)
};

} // namespace tovik

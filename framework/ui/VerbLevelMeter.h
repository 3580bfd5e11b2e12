#pragma once

#include "framework/ui/LevelMeterBase.h"
#include "framework/ui/LevelMeterGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tovik
{

//==============================================================================
/** The product's level meter: one thin strip per channel of its level source, each the smoothed level as a bar in
    three zones on a -60..0 dB scale and the held peak as a tick; 63 x 8 pixels in the editor.

    Each tick of the editor's timer lets the source fall back when the audio thread has stopped writing, and
    repaints the meter (its own bounds only) when its picture would change. A click asks the audio thread to reset
    the source's maxima. The colours come from the look-and-feel's scheme; a tint set on the meter itself greys the
    lower two zones under it. Message thread only.
*/
class VerbLevelMeter : public LevelMeterBase
{
public:
    using LevelMeterBase::LevelMeterBase;
    ~VerbLevelMeter() override = default;

    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void colourChanged() override;

    /** Lets an idle source decay, then repaints if the picture changed since it was last painted. */
    void update() override;

    /** The strips the meter shows for its source's current values (none without a source). */
    [[nodiscard]] std::vector<levelMeterGeometry::Strip> currentStrips() const;

private:
    /** What the last paint drew; a tick whose strips equal these has nothing to repaint. */
    std::vector<levelMeterGeometry::Strip> paintedStrips;
    bool painted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerbLevelMeter)
};

} // namespace tovik

/*
 * Draws each channel of the meter's level source as strips laid out by levelMeterGeometry, and
 * repaints only when the strips built from the source's current atomic values differ from the last
 * ones painted. update lets an idle source decay and compares; paint rebuilds the strips, records
 * them and fills them; a click only raises the source's reset flag.
 */
#include "framework/ui/VerbLevelMeter.h"

#include "framework/ui/ColourIds.h"
#include "framework/ui/TovikLookAndFeel.h"
#include "processor/engine/LevelSource.h"

#include <optional>

namespace tovik
{

void VerbLevelMeter::mouseUp (const juce::MouseEvent&)
{
    // The audio thread zeroes the maxima at its next block; nothing drawn here changes.
    if (source != nullptr)
        source->resetRequested.exchange (true);
}

// The tint is read in paint, so a colour change needs a redraw.
void VerbLevelMeter::colourChanged()
{
    repaint();
}

std::vector<levelMeterGeometry::Strip> VerbLevelMeter::currentStrips() const
{
    std::vector<levelMeterGeometry::Strip> strips;

    if (source == nullptr)
        return strips;

    const auto count = source->getNumChannels();
    strips.reserve (static_cast<size_t> (count));

    for (int i = 0; i < count; ++i)
    {
        const auto& channel = source->getChannel (i);
        // Strips also depend on the current width and height, so a resize alone yields different
        // strips.
        strips.push_back (levelMeterGeometry::strip (i, channel.level.load(), channel.peak.load(), getWidth(), getHeight()));
    }

    return strips;
}

void VerbLevelMeter::update()
{
    if (source == nullptr)
        return;

    source->decayWhenIdle();

    // Compared without building a list: this runs every 16 ms for each meter.
    const auto count = source->getNumChannels();
    // A meter never painted, or one whose channel count changed, always counts as changed;
    // otherwise the loop stops at the first differing strip.
    bool changed = ! painted || static_cast<int> (paintedStrips.size()) != count;

    for (int i = 0; i < count && ! changed; ++i)
    {
        const auto& channel = source->getChannel (i);
        changed = levelMeterGeometry::strip (i, channel.level.load(), channel.peak.load(), getWidth(), getHeight())
                  != paintedStrips[static_cast<size_t> (i)];
    }

    if (changed)
        repaint();
}

void VerbLevelMeter::paint (juce::Graphics& g)
{
    if (source == nullptr)
        return;

    std::optional<juce::Colour> tint;

    if (isColourSpecified (tintColourId))
        tint = findColour (tintColourId);

    const auto colours = levelMeterGeometry::colours (getTovikLookAndFeel (*this).colourScheme, tint);

    // Recorded here rather than in update, so update always compares against what was really
    // drawn.
    paintedStrips = currentStrips();
    painted = true;

    for (const auto& s : paintedStrips)
    {
        g.setColour (colours.low);
        g.fillRect (s.low);
        g.setColour (colours.mid);
        g.fillRect (s.mid);
        g.setColour (colours.high);
        g.fillRect (s.high);
        g.setColour (s.tickOver ? colours.over : colours.peak);
        g.fillRect (s.tick);
    }

    g.setColour (colours.line);
    g.fillRect (levelMeterGeometry::separator (getWidth()));
}

} // namespace tovik

/*
 * Keeps one hold flag per thread, which scoped holds set and restore. HeldValuesNotice records
 * each position changed while the flag is set. It asks for one asynchronous host notice whenever
 * what plays changes. When the host reads a value, it settles what the controller shows against
 * what the processor plays.
 */
#include "framework/parameters/HostNoticeHold.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tovik
{

namespace
{
    // Being thread_local, a hold on one thread never holds back changes made on another.
    thread_local bool threadHolds = false;
} // namespace

// Keeping the previous flag lets a nested hold end without ending the outer one.
ScopedHostNoticeHold::ScopedHostNoticeHold() noexcept : previous (threadHolds)
{
    threadHolds = true;
}

ScopedHostNoticeHold::~ScopedHostNoticeHold() { threadHolds = previous; }

bool ScopedHostNoticeHold::isHolding() noexcept { return threadHolds; }

bool playAlike (const juce::AudioProcessorParameter* parameter, double position, double otherPosition) noexcept
{
    if (parameter == nullptr)
        return false;

    // This compares plain values, so two positions a stepped range snaps to one value play alike.
    if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter))
        return ranged->convertFrom0to1 ((float) position) == ranged->convertFrom0to1 ((float) otherPosition);

    return (float) position == (float) otherPosition;
}

bool HeldValuesNotice::holdsBack (std::uint32_t identifier, const juce::AudioProcessorParameter* parameter,
                                  double shownPosition, double newPosition)
{
    if (! ScopedHostNoticeHold::isHolding())
        return false;

    {
        const std::lock_guard<std::mutex> sl (lock);
        // A later change of the same parameter overwrites the earlier held position.
        heldPositions[identifier] = newPosition;
    }

    // Triggers made before the update runs coalesce into one telling of the host.
    if (! playAlike (parameter, shownPosition, newPosition))
        triggerAsyncUpdate();

    return true;
}

double HeldValuesNotice::positionToShow (std::uint32_t identifier, double shownPosition)
{
    {
        const std::lock_guard<std::mutex> sl (lock);
        const auto held = heldPositions.find (identifier);

        if (held == heldPositions.end())
            return shownPosition;

        // The controller's copy has been written since: that position stands.
        if (held->second != shownPosition)
        {
            heldPositions.erase (held);
            return shownPosition;
        }
    }

    // This runs outside the lock, as does the call to show below.
    const auto plays = controller.playedPosition (identifier);

    if (! plays.has_value() || *plays == shownPosition)
        return shownPosition;

    {
        const std::lock_guard<std::mutex> sl (lock);
        heldPositions.erase (identifier);
    }

    // The processor plays a different position than the held one shown, so the entry is dropped
    // and the played position is shown instead.
    controller.show (identifier, *plays);
    return *plays;
}

} // namespace tovik

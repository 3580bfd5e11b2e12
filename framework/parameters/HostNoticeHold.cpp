#include "framework/parameters/HostNoticeHold.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>

namespace tovik
{

namespace
{
    thread_local HostNotice threadsNotice = HostNotice::atOnce;
} // namespace

ScopedHostNoticeHold::ScopedHostNoticeHold (HostNotice how) noexcept : previous (threadsNotice)
{
    threadsNotice = std::max (previous, how);
}

ScopedHostNoticeHold::~ScopedHostNoticeHold() { threadsNotice = previous; }

HostNotice currentHostNotice() noexcept { return threadsNotice; }

bool playAlike (const juce::AudioProcessorParameter* parameter, double position, double otherPosition) noexcept
{
    if (parameter == nullptr)
        return false;

    if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter))
        return ranged->convertFrom0to1 ((float) position) == ranged->convertFrom0to1 ((float) otherPosition);

    return (float) position == (float) otherPosition;
}

bool HeldValuesNotice::holdsBack (const juce::AudioProcessorParameter* parameter, double shownPosition, double newPosition)
{
    const auto notice = currentHostNotice();

    if (notice == HostNotice::heldBack && ! playAlike (parameter, shownPosition, newPosition))
        triggerAsyncUpdate();

    return notice != HostNotice::atOnce;
}

HostCallIntoTheController::HostCallIntoTheController (juce::AudioProcessor* processor)
    : calls (dynamic_cast<HostCallsIntoTheController*> (processor))
{
    if (calls != nullptr)
        calls->hostCallBegins();
}

bool HostCallIntoTheController::end (const std::function<void (int, float)>& show)
{
    return calls != nullptr && calls->hostCallEnds (show);
}

} // namespace tovik

#include "framework/parameters/HostNoticeHold.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <vector>

namespace tovik
{

namespace
{
    struct ThreadHold
    {
        int depth = 0;
        std::vector<juce::AudioProcessor*> held;
    };

    thread_local ThreadHold hold;
} // namespace

ScopedHostNoticeHold::ScopedHostNoticeHold() noexcept { ++hold.depth; }

ScopedHostNoticeHold::~ScopedHostNoticeHold()
{
    if (--hold.depth > 0 || hold.held.empty())
        return;

    const auto toTell = std::move (hold.held);
    hold.held.clear();

    // The wrapper tells the host that held values changed, which reads them all back.
    for (auto* processor : toTell)
        processor->updateHostDisplay (juce::AudioProcessor::ChangeDetails {});
}

bool holdHostNotice (juce::AudioProcessor& processor)
{
    if (hold.depth == 0)
        return false;

    if (std::find (hold.held.begin(), hold.held.end(), &processor) == hold.held.end())
        hold.held.push_back (&processor);

    return true;
}

} // namespace tovik

#pragma once

#include <optional>
#include <utility>
#include <vector>

namespace juce
{
class AudioProcessorParameter;
}

namespace tovik
{

/** While it lives, stateOf answers the calling thread with the states it gives the switches it names: what a
    preset not yet applied will set them to. A value whose snapping follows a switch (a tempo-synced delay time, see
    ParameterTraits) is then worked out as it will play once the preset is applied, without any parameter changing.
    The switches themselves keep their states, for this thread as for every other. Nests; the innermost forecast
    that names a switch holds. */
class ScopedSwitchForecast
{
public:
    using States = std::vector<std::pair<const juce::AudioProcessorParameter*, bool>>;

    explicit ScopedSwitchForecast (States statesToAssume) noexcept;
    ~ScopedSwitchForecast();

    ScopedSwitchForecast (const ScopedSwitchForecast&) = delete;
    ScopedSwitchForecast& operator= (const ScopedSwitchForecast&) = delete;

    /** The state the calling thread's forecasts give this switch, if any names it. */
    [[nodiscard]] static std::optional<bool> stateOf (const juce::AudioProcessorParameter* switchParameter) noexcept;

private:
    const States states;
    const ScopedSwitchForecast* const outer;
};

} // namespace tovik

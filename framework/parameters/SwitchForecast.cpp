/*
 * A per-thread stack linked through outer: each constructor pushes, each destructor pops back to
 * outer, so a thread's forecasts must end in reverse order of creation.
 */
#include "framework/parameters/SwitchForecast.h"

namespace tovik
{

namespace
{
    thread_local const ScopedSwitchForecast* innermost = nullptr;
} // namespace

ScopedSwitchForecast::ScopedSwitchForecast (States statesToAssume) noexcept
    : states (std::move (statesToAssume)), outer (innermost)
{
    innermost = this;
}

ScopedSwitchForecast::~ScopedSwitchForecast() { innermost = outer; }

std::optional<bool> ScopedSwitchForecast::stateOf (const juce::AudioProcessorParameter* switchParameter) noexcept
{
    // Innermost first; the first match returns, so inner forecasts override outer ones.
    for (auto* forecast = innermost; forecast != nullptr; forecast = forecast->outer)
        for (const auto& [parameter, on] : forecast->states)
            if (parameter == switchParameter)
                return on;

    return {};
}

} // namespace tovik

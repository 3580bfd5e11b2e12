#include "framework/parameters/ParameterEditLog.h"

#include <cmath>

namespace tovik
{

thread_local bool ParameterEditLog::settingAgain = false;

ParameterEditLog::ParameterEditLog (juce::AudioProcessor& processor)
    : parameters (processor.getParameters()),
      entries (std::make_unique<Entry[]> (static_cast<size_t> (parameters.size())))
{
    for (auto* parameter : parameters)
        parameter->addListener (this);
}

ParameterEditLog::~ParameterEditLog()
{
    for (auto* parameter : parameters)
        parameter->removeListener (this);
}

void ParameterEditLog::parameterValueChanged (int parameterIndex, float newValue)
{
    if (! juce::isPositiveAndBelow (parameterIndex, parameters.size())
        || applyingThread.load() == juce::Thread::getCurrentThreadId())
        return;

    auto& entry = entries[static_cast<size_t> (parameterIndex)];
    // Value first: a reader that sees the new moment also sees this value.
    entry.value.store (newValue);
    const auto moment = ++clock;
    entry.moment.store (moment);

    // The parameter took this value before this call came. A preset being applied on another thread in between
    // wrote over it, and may have re-applied the recorded edits before this one was recorded: the edit is later
    // than that application, so it is made again. Only when no later edit has been recorded meanwhile (that one
    // stands, and checks itself in the same way), and once: the value set again is its own edit, and stays.
    auto* parameter = parameters.getUnchecked (parameterIndex);

    if (settingAgain || std::isnan (newValue) || parameter == nullptr || entry.moment.load() != moment
        || holdsValueSetTo (*parameter, newValue))
        return;

    settingAgain = true;
    parameter->setValueNotifyingHost (newValue);
    settingAgain = false;
}

bool ParameterEditLog::holdsValueSetTo (const juce::AudioProcessorParameter& parameter, float newValue) noexcept
{
    // What setValue keeps of a position: the position limited to 0..1, or, where the parameter snaps (whole numbers,
    // steps), the plain value that position snaps to.
    const auto limited = juce::jlimit (0.0f, 1.0f, newValue);
    const auto held = parameter.getValue();

    if (held == limited)
        return true;

    if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (&parameter))
        return ranged->convertFrom0to1 (held) == ranged->convertFrom0to1 (limited);

    return false;
}

bool ParameterEditLog::wasEditedSince (const juce::AudioProcessorParameter& parameter, std::uint64_t moment) const noexcept
{
    const auto index = parameter.getParameterIndex();
    return juce::isPositiveAndBelow (index, parameters.size()) && entries[static_cast<size_t> (index)].moment.load() > moment;
}

void ParameterEditLog::reapplyEditsSince (std::uint64_t moment)
{
    for (int i = 0; i < parameters.size(); ++i)
    {
        auto& entry = entries[static_cast<size_t> (i)];
        auto* parameter = parameters.getUnchecked (i);

        if (parameter == nullptr)
            continue;

        // Again while a newer edit arrives meanwhile, so that the last one stands; a host cannot keep editing one
        // parameter for ever, but the loop is bounded all the same.
        for (int attempt = 0; attempt < 8; ++attempt)
        {
            const auto seen = entry.moment.load();

            if (seen <= moment)
                break;

            const auto value = entry.value.load();

            if (parameter->getValue() != value)
                parameter->setValueNotifyingHost (value);

            if (entry.moment.load() == seen)
                break;
        }
    }
}

} // namespace tovik

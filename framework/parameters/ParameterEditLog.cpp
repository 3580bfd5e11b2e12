#include "framework/parameters/ParameterEditLog.h"

namespace tovik
{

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
    entry.moment.store (++clock);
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

#include "framework/parameters/ParameterEditLog.h"

namespace tovik
{

namespace
{
    // The log whose parameters the current thread is applying a preset to, if any.
    thread_local const ParameterEditLog* applying = nullptr;
} // namespace

ParameterEditLog::ScopedApplication::ScopedApplication (const ParameterEditLog& log) noexcept : previous (applying)
{
    applying = &log;
}

ParameterEditLog::ScopedApplication::~ScopedApplication() { applying = previous; }

namespace
{
    // What setValue keeps of a position: the position limited to 0..1, or, where the parameter snaps (whole numbers,
    // steps), the plain value that position snaps to.
    bool holdsPosition (const juce::AudioProcessorParameter& parameter, float position) noexcept
    {
        const auto limited = juce::jlimit (0.0f, 1.0f, position);
        const auto held = parameter.getValue();

        if (held == limited)
            return true;

        if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (&parameter))
            return ranged->convertFrom0to1 (held) == ranged->convertFrom0to1 (limited);

        return false;
    }
} // namespace

ParameterEditLog::ParameterEditLog (juce::AudioProcessor& processor)
    : parameters (processor.getParameters()),
      entries (std::make_unique<Entry[]> (static_cast<size_t> (parameters.size())))
{
    for (auto* parameter : parameters)
        if (auto* watched = dynamic_cast<WatchedAudioParameter*> (parameter))
            watched->setWatcher (this);
}

ParameterEditLog::~ParameterEditLog()
{
    for (auto* parameter : parameters)
        if (auto* watched = dynamic_cast<WatchedAudioParameter*> (parameter))
            watched->setWatcher (nullptr);
}

void ParameterEditLog::positionAboutToBeStored (const WatchedAudioParameter& parameter, float position) noexcept
{
    const auto index = parameter.getParameterIndex();

    if (! juce::isPositiveAndBelow (index, parameters.size()))
        return;

    auto& entry = entries[static_cast<size_t> (index)];

    if (applying == this)
    {
        entry.applied.store (position);
        return;
    }

    // Value first: a reader that sees the new moment also sees this value.
    entry.value.store (position);
    entry.moment.store (++clock);
}

void ParameterEditLog::restoreEditsWrittenOverSince (std::uint64_t moment)
{
    jassert (applying == this);

    for (int i = 0; i < parameters.size(); ++i)
    {
        auto& entry = entries[static_cast<size_t> (i)];
        auto* parameter = parameters.getUnchecked (i);

        // Again while a newer edit is recorded meanwhile, so that the last one stands; bounded all the same, as a
        // host could keep editing one parameter for ever.
        for (int attempt = 0; attempt < 8; ++attempt)
        {
            const auto seen = entry.moment.load();
            const auto value = entry.value.load();

            if (seen <= moment || ! holdsPosition (*parameter, entry.applied.load()) || holdsPosition (*parameter, value))
                break;

            parameter->setValueNotifyingHost (value);

            if (entry.moment.load() == seen)
                break;
        }
    }
}

} // namespace tovik

/*
 * Implements the on/off parameter. The position lives in one atomic float that storePosition
 * writes, while get, getText and the audio thread treat 0.5 or more as on.
 */
#include "framework/parameters/AudioParameterBool.h"

#include "framework/parameters/NumberReader.h"

#include <cmath>

namespace tovik
{

AudioParameterBool::AudioParameterBool (const juce::ParameterID& parameterID, const juce::String& parameterName, bool defaultValue)
    : WatchedAudioParameter (parameterID, parameterName),
      value (defaultValue ? 1.0f : 0.0f),
      valueDefault (defaultValue ? 1.0f : 0.0f)
{
}

AudioParameterBool::~AudioParameterBool()
{
    // Checked here so the class fails to compile on a platform where this atomic would need a
    // lock.
    static_assert (std::atomic<float>::is_always_lock_free, "the audio thread reads the value without a lock");
}

float AudioParameterBool::getValue() const
{
    return value.load();
}

void AudioParameterBool::storePosition (float position) noexcept
{
    value.store (position);
}

float AudioParameterBool::getDefaultValue() const
{
    return valueDefault;
}

int AudioParameterBool::getNumSteps() const
{
    return 2;
}

bool AudioParameterBool::isDiscrete() const
{
    return true;
}

bool AudioParameterBool::isBoolean() const
{
    return true;
}

juce::String AudioParameterBool::getText (float normalised, int) const
{
    // The maximum length argument is ignored.
    return normalised >= 0.5f ? TRANS ("On") : TRANS ("Off");
}

float AudioParameterBool::getValueForText (const juce::String& text) const
{
    const auto lowercase = text.toLowerCase();

    // Each word is compared after TRANS, so a translation matches. The typed text is lowercased
    // but the translation is not.
    for (const auto* on : { "on", "yes", "true" })
        if (lowercase == TRANS (on))
            return 1.0f;

    for (const auto* off : { "off", "no", "false" })
        if (lowercase == TRANS (off))
            return 0.0f;

    // Any other text goes through NumberReader, where a non-zero result is on, so "0.5" gives 1
    // and "0" gives 0.
    return NumberReader::read (text) != 0.0 ? 1.0f : 0.0f;
}

} // namespace tovik

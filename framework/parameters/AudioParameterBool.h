#pragma once

#include "framework/parameters/WatchedAudioParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace tovik
{

//==============================================================================
/** The JUCE parameter behind every automatable on/off parameter of the framework.

    Behaves as juce::AudioParameterBool (texts "On" and "Off", two steps, on at 0.5 or more), except that a position
    from the host is limited to 0..1 and one that is not a number is ignored, so the host never reads back, and the
    engine never sees, anything but a position; and typed text that is not one of JUCE's on/off words is read by
    NumberReader ("0.5" is on).

    Threads: setValue() runs on whatever thread the host or JUCE calls it; the value is a lock-free atomic.
*/
class AudioParameterBool : public WatchedAudioParameter
{
public:
    AudioParameterBool (const juce::ParameterID& parameterID, const juce::String& parameterName, bool defaultValue);
    ~AudioParameterBool() override;

    /** Returns true when the switch is on (0.5 or more). Lock-free; safe on the audio thread. */
    [[nodiscard]] bool get() const noexcept { return value.load() >= 0.5f; }

    float getValue() const override;

    float getDefaultValue() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

private:
    void storePosition (float position) noexcept override;

    const juce::NormalisableRange<float> range { 0.0f, 1.0f, 1.0f };
    std::atomic<float> value;
    const float valueDefault;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioParameterBool)
};

} // namespace tovik

#pragma once

#include "framework/parameters/WatchedAudioParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace tovik
{

//==============================================================================
/** The JUCE parameter behind every automatable integer parameter of the framework.

    Behaves as juce::AudioParameterInt (same range, steps and texts), except that a position from the host that is
    not a number is ignored instead of turning into the range's start, so it never reaches the engine, and typed
    text is read by NumberReader, keeping the whole part of its number.

    Threads: setValue() runs on whatever thread the host or JUCE calls it; the value is a lock-free atomic.
*/
class AudioParameterInt : public WatchedAudioParameter
{
public:
    AudioParameterInt (const juce::ParameterID& parameterID, const juce::String& parameterName, int minimum, int maximum, int defaultValue);
    ~AudioParameterInt() override;

    /** Returns the value, rounded to the nearest integer. Lock-free; safe on the audio thread. */
    [[nodiscard]] int get() const noexcept { return juce::roundToInt (value.load()); }

    float getValue() const override;

    float getDefaultValue() const override;
    int getNumSteps() const override;
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

private:
    void storePosition (float position) noexcept override;

    const juce::NormalisableRange<float> range;
    std::atomic<float> value;
    const float defaultPosition;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioParameterInt)
};

} // namespace tovik

#pragma once

#include "framework/parameters/WatchedAudioParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace tovik
{

//==============================================================================
/** The JUCE parameter behind every automatable float parameter of the framework.

    Shaped like juce::AudioParameterFloat, but it keeps the normalised position last set by the host or an
    attachment beside the plain value derived from it, so getValue() hands back the position set (limited to 0..1)
    even when the range snaps the plain value (tempo-synced delays read the position, the engine reads the plain
    value).

    Threads: setValue() runs on whatever thread the host or JUCE calls it; both fields are lock-free atomics that
    the audio thread may read at any time.
*/
class AudioParameterFloat : public WatchedAudioParameter
{
public:
    /** Creates the parameter; the default is stored as given, its position through the range. */
    AudioParameterFloat (const juce::ParameterID& parameterID,
                         const juce::String& parameterName,
                         juce::NormalisableRange<float> normalisableRange,
                         float defaultValue,
                         const juce::AudioParameterFloatAttributes& attributes = {});

    ~AudioParameterFloat() override;

    //==============================================================================
    /** Returns the position 0..1 last set. Lock-free; safe on the audio thread. */
    float getValue() const override;

    float getDefaultValue() const override;
    int getNumSteps() const override;
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

    //==============================================================================
    /** Returns the plain value. Lock-free; this is what the engine reads once per block. */
    [[nodiscard]] float get() const noexcept { return value.load(); }

    //==============================================================================
    /** The range given at construction. */
    const juce::NormalisableRange<float> range;

    /** The plain value, derived from the last position set. */
    std::atomic<float> value;

    /** The position 0..1 last set. */
    std::atomic<float> normalisedValue;

private:
    void storePosition (float position) noexcept override;

    const float valueDefault;
    std::function<juce::String (float, int)> stringFromValueFunction;
    std::function<float (const juce::String&)> valueFromStringFunction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioParameterFloat)
};

} // namespace tovik

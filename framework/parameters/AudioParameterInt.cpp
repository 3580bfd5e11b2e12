/*
 * Implements the integer parameter. A float NormalisableRange over minimum..maximum turns
 * positions into plain values and back. storePosition keeps only the plain value, and getValue
 * derives the position from it again, so no separate position is stored. Steps and texts come from
 * the same range.
 */
#include "framework/parameters/AudioParameterInt.h"

#include "framework/parameters/NumberReader.h"

#include <cmath>

namespace tovik
{

namespace
{
    juce::NormalisableRange<float> makeIntegerRange (int minimum, int maximum)
    {
        // The three lambdas convert a position to a value, a value to a position, and snap a
        // value. Each clamps to its range. For 0..4, position 0.6 gives 0.6 * 4 + 0 = 2.4, and the
        // snap lambda rounds 2.4 to 2.
        juce::NormalisableRange<float> range { static_cast<float> (minimum),
                                               static_cast<float> (maximum),
                                               [] (float start, float end, float v) { return juce::jlimit (start, end, v * (end - start) + start); },
                                               [] (float start, float end, float v) { return juce::jlimit (0.0f, 1.0f, (v - start) / (end - start)); },
                                               [] (float start, float end, float v) { return static_cast<float> (juce::roundToInt (juce::jlimit (start, end, v))); } };
        range.interval = 1.0f;
        return range;
    }
} // namespace

AudioParameterInt::AudioParameterInt (const juce::ParameterID& parameterID,
                                      const juce::String& parameterName,
                                      int minimum,
                                      int maximum,
                                      int defaultValue)
    : WatchedAudioParameter (parameterID, parameterName),
      range (makeIntegerRange (minimum, maximum)),
      value (static_cast<float> (defaultValue)),
      defaultPosition (convertTo0to1 (static_cast<float> (defaultValue)))
{
    // The to-position lambda divides by end - start, so equal limits would divide by zero.
    jassert (minimum < maximum);
}

AudioParameterInt::~AudioParameterInt()
{
    static_assert (std::atomic<float>::is_always_lock_free, "the audio thread reads the value without a lock");
}

float AudioParameterInt::getValue() const
{
    // The position comes from the stored value. For 0..4 holding 2, it is (2 - 0) / 4 = 0.5.
    return convertTo0to1 (value.load());
}

void AudioParameterInt::storePosition (float position) noexcept
{
    value.store (convertFrom0to1 (position));
}

float AudioParameterInt::getDefaultValue() const
{
    return defaultPosition;
}

int AudioParameterInt::getNumSteps() const
{
    // Every integer counts as a step, ends included. For 0..4, the length 4 plus 1 gives 5.
    return static_cast<int> (range.getRange().getLength()) + 1;
}

juce::String AudioParameterInt::getText (float normalised, int) const
{
    // A NaN position shows the start's text. The cast truncates the plain value.
    return juce::String (static_cast<int> (convertFrom0to1 (std::isnan (normalised) ? 0.0f : normalised)));
}

// For example, "-2.7" reads as -2. The to-position lambda then clamps values outside the range to
// 0 or 1.
float AudioParameterInt::getValueForText (const juce::String& text) const
{
    // The whole part, as a typed "2.7" always read.
    return convertTo0to1 (std::trunc (NumberReader::readFloat (text)));
}

} // namespace tovik

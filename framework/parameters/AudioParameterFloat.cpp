#include "framework/parameters/AudioParameterFloat.h"

#include "framework/parameters/NumberReader.h"

#include <cmath>

namespace tovik
{

namespace
{
    int defaultDecimals (const juce::NormalisableRange<float>& range)
    {
        int decimals = 7;

        if (range.interval != 0.0f)
        {
            if (juce::approximatelyEqual (std::abs (range.interval - std::floor (range.interval)), 0.0f))
                return 0;

            auto steps = std::abs (juce::roundToInt (static_cast<double> (range.interval) * std::pow (10.0, decimals)));

            while ((steps % 10) == 0 && decimals > 0)
            {
                --decimals;
                steps /= 10;
            }
        }

        return decimals;
    }
} // namespace

AudioParameterFloat::AudioParameterFloat (const juce::ParameterID& parameterID,
                                          const juce::String& parameterName,
                                          juce::NormalisableRange<float> normalisableRange,
                                          float defaultValue,
                                          const juce::AudioParameterFloatAttributes& attributes)
    : WatchedAudioParameter (parameterID, parameterName, attributes.getAudioProcessorParameterWithIDAttributes()),
      range (std::move (normalisableRange)),
      value (defaultValue),
      normalisedValue (0.0f),
      valueDefault (defaultValue),
      stringFromValueFunction (attributes.getStringFromValueFunction()),
      valueFromStringFunction (attributes.getValueFromStringFunction())
{
    normalisedValue = convertTo0to1 (defaultValue);

    if (stringFromValueFunction == nullptr)
    {
        const auto decimals = defaultDecimals (range);

        stringFromValueFunction = [decimals] (float plainValue, int maximumLength)
        {
            juce::String text (plainValue, decimals);
            return maximumLength > 0 ? text.substring (0, maximumLength) : text;
        };
    }

    if (valueFromStringFunction == nullptr)
        valueFromStringFunction = [] (const juce::String& text) { return NumberReader::readFloat (text); };
}

AudioParameterFloat::~AudioParameterFloat()
{
    static_assert (std::atomic<float>::is_always_lock_free, "the audio thread reads the value without a lock");
}

float AudioParameterFloat::getValue() const
{
    return normalisedValue.load();
}

void AudioParameterFloat::storePosition (float position) noexcept
{
    // Position first, then the plain value: with one writer at a time, a reader that loads the value first may see
    // the new position with the old value for an instant, never the other way round.
    normalisedValue.store (position);
    value.store (convertFrom0to1 (position));
}

float AudioParameterFloat::getDefaultValue() const
{
    return convertTo0to1 (valueDefault);
}

int AudioParameterFloat::getNumSteps() const
{
    return juce::AudioProcessor::getDefaultNumParameterSteps();
}

juce::String AudioParameterFloat::getText (float normalised, int maximumLength) const
{
    return stringFromValueFunction (convertFrom0to1 (std::isnan (normalised) ? 0.0f : normalised), maximumLength);
}

float AudioParameterFloat::getValueForText (const juce::String& text) const
{
    auto plainValue = valueFromStringFunction (text);

    // Text such as "nan" reads as a number in JUCE; treat it as text without a number.
    if (std::isnan (plainValue))
        plainValue = 0.0f;

    // Infinities and other values beyond the range take the end they exceed.
    plainValue = juce::jlimit (range.start, range.end, plainValue);

    const auto position = convertTo0to1 (plainValue);
    return std::isnan (position) ? getValue() : position;
}

} // namespace tovik

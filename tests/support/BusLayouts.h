#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace sylvane::test
{
/** One main input bus and one main output bus with these channel sets. */
inline juce::AudioProcessor::BusesLayout layout (juce::AudioChannelSet input, juce::AudioChannelSet output)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (input);
    l.outputBuses.add (output);
    return l;
}
} // namespace sylvane::test

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace sylvane::test
{

/** The state a host saves for the processor. */
inline juce::MemoryBlock stateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

/** Hands the processor a saved state, as a host restoring a session does. */
inline void restore (juce::AudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

} // namespace sylvane::test

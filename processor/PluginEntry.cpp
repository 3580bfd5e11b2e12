#include "processor/VerbAudioProcessor.h"

// The VST3 wrapper asks for one processor per instance through this.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VerbAudioProcessor();
}

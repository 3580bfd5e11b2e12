#include "framework/presets/AudioProcessorBase.h"

namespace tovik
{

AudioProcessorBase::AudioProcessorBase()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameterManager (*this)
{
}

AudioProcessorBase::~AudioProcessorBase() = default;

const juce::String AudioProcessorBase::getName() const { return JucePlugin_Name; }

bool AudioProcessorBase::acceptsMidi() const { return false; }
bool AudioProcessorBase::producesMidi() const { return false; }
bool AudioProcessorBase::isMidiEffect() const { return false; }

bool AudioProcessorBase::hasEditor() const { return true; }

int AudioProcessorBase::getNumPrograms() { return 1; }
int AudioProcessorBase::getCurrentProgram() { return 0; }
void AudioProcessorBase::setCurrentProgram (int) {}
const juce::String AudioProcessorBase::getProgramName (int) { return {}; }
void AudioProcessorBase::changeProgramName (int, const juce::String&) {}

void AudioProcessorBase::getStateInformation (juce::MemoryBlock&) {}
void AudioProcessorBase::setStateInformation (const void*, int) {}

} // namespace tovik

#pragma once

#include "framework/parameters/ParameterManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tovik
{

/** The in-house base of the product's processor: buses, host-facing identity and
    the parts of juce::AudioProcessor that every product shares. Presets, programs
    and the saved state grow here; the product's processor only adds its sound. */
class AudioProcessorBase : public juce::AudioProcessor
{
public:
    AudioProcessorBase();
    ~AudioProcessorBase() override;

    const juce::String getName() const override;

    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** The product's parameters, the parameter state and the state hooks. Built right after the buses, before
        anything of the product's processor exists. */
    ParameterManager parameterManager;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioProcessorBase)
};

} // namespace tovik

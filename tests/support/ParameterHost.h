/*
 * Gives tests a bare juce::AudioProcessor with a stereo input and output bus, so that a
 * tovik::ParameterManager can be built against a real processor and its parameters reached by
 * identifier. Every processor override is an empty body or a fixed answer, and saving or restoring
 * state does nothing, so only the manager's own behaviour takes part in a test.
 */
#pragma once

#include "framework/parameters/ParameterManager.h"
#include "product/parameters/ParameterSet.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace sylvane::test
{

/** A bare processor that owns a parameter manager, as the plug-in's processor base does. */
class ParameterHost : public juce::AudioProcessor
{
public:
    // The base processor, buses included, is fully built before parameterManager receives *this,
    // because base classes are initialised before members.
    ParameterHost()
        : juce::AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo())
                                                 .withOutput ("Output", juce::AudioChannelSet::stereo())),
          parameterManager (*this)
    {
    }

    const juce::String getName() const override { return "ParameterHost"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::RangedAudioParameter& parameter (const juce::String& identifier)
    {
        // The identifier must name a parameter the manager created; the assertion stops an unknown
        // one only in debug builds.
        auto* found = parameterManager.valueTreeState.getParameter (identifier);
        jassert (found != nullptr);
        return *found;
    }

    tovik::ParameterManager parameterManager;
};

} // namespace sylvane::test

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace tovik
{

/** Stands for "no behaviour" wherever a trait argument is expected. */
struct InertType
{
};

/** The key under which a parameter keeps the widget it made for one editor; never dereferenced. */
using EditorKey = const juce::AudioProcessorEditor*;

//==============================================================================
/** Root of the framework's automatable parameters: the description of one parameter, separate from the JUCE
    parameter the host sees, plus (in subclasses) one widget per open editor.

    Built with the processor, before any JUCE parameter exists; the manager then sets audioParameter and
    valueTreeState once, and the description is only read.
*/
class ParameterBase
{
public:
    /** Creates the description; a version below 1 is stored as 1. */
    ParameterBase (const juce::ParameterID& parameterID, const juce::String& parameterName);

    virtual ~ParameterBase();

    /** Returns true when the parameter makes widgets for editors. */
    [[nodiscard]] virtual bool hasComponent() const { return false; }

    /** Returns the widget made for the editor, or nullptr when it has none. */
    [[nodiscard]] virtual juce::Component* getComponent (EditorKey editor) const;

    /** Makes the parameter's widget for the editor; the base makes none. Message thread. */
    virtual void createComponent (EditorKey editor);

    /** Destroys the parameter's widget for the editor, if it has one. Message thread. */
    virtual void destroyComponent (EditorKey editor);

    /** Returns the identifier and version hint the JUCE parameter is created with. */
    [[nodiscard]] juce::ParameterID getParameterID() const { return { identifier, version }; }

    //==============================================================================
    /** The parameter identifier: the JUCE parameter's identifier and the `id` in the parameter state. */
    const juce::String identifier;

    /** The version hint of the JUCE parameter identifier; at least 1. */
    const int version;

    /** The display name. */
    const juce::String name;

    /** The JUCE parameter made by createAudioParameter(); owned by the processor, null until made. */
    juce::RangedAudioParameter* audioParameter = nullptr;

    /** The manager's parameter state; null until the manager has built it. */
    juce::AudioProcessorValueTreeState* valueTreeState = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE (ParameterBase)
};

//==============================================================================
/** Base of the parameters the host sees: they create a JUCE parameter. */
class ExternalParameterBase : public ParameterBase
{
public:
    using ParameterBase::ParameterBase;

    /** Creates the JUCE parameter, remembers its address in audioParameter and hands over ownership.
        Called once per parameter by the parameter manager as it is built.
    */
    [[nodiscard]] virtual std::unique_ptr<juce::RangedAudioParameter> createAudioParameter() = 0;
};

} // namespace tovik

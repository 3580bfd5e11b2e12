/*
 * Defines the description root: the version hint is held to at least 1, and the widget hooks do
 * nothing.
 */
#include "framework/parameters/ParameterBase.h"

namespace tovik
{

// A ParameterID made without a version hint carries 0, which is stored as 1.
ParameterBase::ParameterBase (const juce::ParameterID& parameterID, const juce::String& parameterName)
    : identifier (parameterID.getParamID()),
      version (juce::jmax (1, parameterID.getVersionHint())),
      name (parameterName)
{
}

ParameterBase::~ParameterBase() = default;

juce::Component* ParameterBase::getComponent (EditorKey) const
{
    return nullptr;
}

void ParameterBase::createComponent (EditorKey)
{
}

void ParameterBase::destroyComponent (EditorKey)
{
}

} // namespace tovik

/*
 * Reads a widget's drawing settings from its property set. The helpers differ only in how they
 * treat a missing name and a present but void value.
 */
#include "framework/ui/ComponentProperties.h"

namespace tovik
{

std::optional<double> readNumberProperty (const juce::Component& component, const juce::Identifier& name)
{
    if (const auto* value = component.getProperties().getVarPointer (name))
        return static_cast<double> (*value); // a void var converts to 0

    return std::nullopt;
}

std::optional<double> readNumberPropertyVoidAbsent (const juce::Component& component, const juce::Identifier& name)
{
    if (const auto* value = component.getProperties().getVarPointer (name); value != nullptr && ! value->isVoid())
        return static_cast<double> (*value);

    return std::nullopt;
}

bool readBoolProperty (const juce::Component& component, const juce::Identifier& name)
{
    // operator[] gives a void var for a missing name, and a void var converts to false.
    return static_cast<bool> (component.getProperties()[name]);
}

} // namespace tovik

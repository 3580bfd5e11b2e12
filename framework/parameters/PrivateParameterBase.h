#pragma once

#include "framework/parameters/ParameterBase.h"

#include <juce_core/juce_core.h>

namespace tovik
{

//==============================================================================
/** Root of the per-instance settings the host does not automate (editor size, colour scheme, tooltips): a value
    with an identifier and a name, stored in the plug-in state's settings and, for some, in the user's settings file.
*/
class PrivateParameterBase
{
public:
    PrivateParameterBase (juce::String parameterIdentifier, juce::String parameterName)
        : identifier (std::move (parameterIdentifier)), name (std::move (parameterName))
    {
    }

    virtual ~PrivateParameterBase() = default;

    /** Makes the parameter's widget for the editor, if it has one. Message thread. */
    virtual void createComponent (EditorKey editor) = 0;

    /** Destroys the parameter's widget for the editor, if it has one. Message thread. */
    virtual void destroyComponent (EditorKey editor) = 0;

    /** Returns the value as stored in the plug-in state. */
    [[nodiscard]] virtual juce::var getValue() const = 0;

    /** Sets the value from the plug-in state; may run on a host thread. */
    virtual void setValue (const juce::var& newValue) = 0;

    const juce::String identifier;
    const juce::String name;

private:
    JUCE_DECLARE_NON_COPYABLE (PrivateParameterBase)
};

} // namespace tovik

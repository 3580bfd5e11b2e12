#pragma once

#include "framework/parameters/ParameterBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace tovik
{

//==============================================================================
/** The binding of a kit widget to a parameter: the JUCE attachment A (slider or button attachment of the
    parameter state) and the parameter the widget shows.

    W is the widget class that derives from this mixin. Derive from the widget's own class first and from the mixin
    second: bases are destroyed in reverse order, so the attachment is released while the widget still exists.
    Message thread only.
*/
template <typename W, typename A>
class ParameterAttachmentMixin
{
public:
    using Attachment = A;

    ParameterAttachmentMixin() = default;
    virtual ~ParameterAttachmentMixin() = default;

    /** Sets the widget up from its parameter's widget settings: size in design pixels, its text and its alternate
        text. The mixin itself does nothing with them.
    */
    virtual void configure (int /*width*/, int /*height*/, const juce::String& /*text*/, const juce::String& /*alternateText*/) {}

    /** Keeps widget and parameter in step; null until the parameter's factory sets it. */
    std::unique_ptr<A> attachment;

    /** The parameter the widget shows (not owned); null until the factory sets it. The editor points it elsewhere
        when it binds the widget to another parameter.
    */
    ParameterBase* parameter = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE (ParameterAttachmentMixin)
};

template <typename W>
using SliderParameterAttachmentMixin = ParameterAttachmentMixin<W, juce::AudioProcessorValueTreeState::SliderAttachment>;

template <typename W>
using ButtonParameterAttachmentMixin = ParameterAttachmentMixin<W, juce::AudioProcessorValueTreeState::ButtonAttachment>;

} // namespace tovik

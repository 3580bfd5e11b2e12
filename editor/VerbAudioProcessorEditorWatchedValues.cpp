#include "editor/VerbAudioProcessorEditor.h"
#include "editor/WatchedValueTints.h"

#include "framework/ui/ColourIds.h"
#include "processor/VerbAudioProcessor.h"

#include <initializer_list>

namespace
{
/** A switch is on at 0.5 or more; a NaN, or a switch the parameter state lacks, is off. */
bool isOn (const std::atomic<float>* rawValue) noexcept
{
    return rawValue != nullptr && rawValue->load (std::memory_order_relaxed) >= 0.5f;
}

const std::atomic<float>* rawValueOf (const tovik::ParameterBase& parameter)
{
    if (parameter.valueTreeState == nullptr)
        return nullptr;

    return parameter.valueTreeState->getRawParameterValue (parameter.identifier);
}

bool isOn (const tovik::ParameterBase& parameter)
{
    return isOn (rawValueOf (parameter));
}

void setTint (juce::Component* component, std::optional<juce::Colour> tint)
{
    if (component == nullptr)
        return;

    if (tint.has_value())
        component->setColour (tovik::tintColourId, *tint);
    else
        component->removeColour (tovik::tintColourId);
}

/** Binds a knob to another parameter: from then on it shows and moves that one. */
void bindKnob (SliderWidget* knob, tovik::ParameterBase& target)
{
    if (knob == nullptr || target.valueTreeState == nullptr)
        return;

    if (knob->parameter == &target && knob->attachment != nullptr)
        return;

    // The old attachment goes first. A new one moves the knob to its parameter's value at once, and an old one
    // still listening would write that value into the parameter it was bound to. Nothing more is sent to the knob:
    // the new attachment sets the value itself, and a value sent back to it would land in the target rounded
    // through a knob position.
    knob->attachment.reset();
    knob->attachment = std::make_unique<SliderWidget::Attachment> (*target.valueTreeState, target.identifier, *knob);
    knob->parameter = &target;
    knob->updateText();
}
} // namespace

//==============================================================================
void VerbAudioProcessorEditor::registerTimerUpdateables()
{
    timerUpdateables.clear();
    timerUpdatedValues.clear();

    tovik::forEachTimerUpdateable (content, [this] (tovik::TimerUpdateableMixin& updateable) { timerUpdateables.push_back (&updateable); });

    auto& verbProcessor = getVerbProcessor();
    auto& parameters = verbProcessor.parameterManager.getParameterSet<ParameterSet>();

    // Each one calls once as it is made, which applies the current sync, link, hold and tempo states.
    timerUpdatedValues.reserve (6);
    timerUpdatedValues.emplace_back (rawValueOf (parameters.dlySync), [this] (float) { onDelaySyncChanged(); });
    timerUpdatedValues.emplace_back (rawValueOf (parameters.dlyLink), [this] (float) { onDelayLinkChanged(); });
    timerUpdatedValues.emplace_back (rawValueOf (parameters.sizeLink), [this] (float) { onSizeLinkChanged(); });
    timerUpdatedValues.emplace_back (rawValueOf (parameters.freeze), [this] (float) { onFreezeChanged(); });
    timerUpdatedValues.emplace_back (rawValueOf (parameters.inf), [this] (float) { onInfiniteChanged(); });
    timerUpdatedValues.emplace_back (&verbProcessor.hostTempo, [this] (float) { onHostTempoChanged(); });
}

bool VerbAudioProcessorEditor::isShowingForTick()
{
    // The same test as isShowing(), but its last step (is the window minimised?) is a round trip to the window
    // server on Linux, which costs more than the rest of the tick. A shown window is asked again after 250 ms; a
    // minimised one on every tick, so the first tick after it comes back catches up at once.
    for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;

    auto* peer = getPeer();

    if (peer == nullptr)
        return false;

    const auto now = juce::Time::getMillisecondCounter();

    if (windowMinimised || lastMinimisedCheck == 0 || now - lastMinimisedCheck >= 250)
    {
        windowMinimised = peer->isMinimised();
        lastMinimisedCheck = juce::jmax (now, 1u);
    }

    return ! windowMinimised;
}

void VerbAudioProcessorEditor::timerCallback()
{
    // Hidden: the tick updates and calls nothing; the first tick once shown catches up with the values as they stand.
    if (! isShowingForTick())
        return;

    // A click applies its setting at once (the toggle's onClick); a restored state changes the parameters without
    // telling the editor.
    auto& manager = getVerbProcessor().parameterManager;

    if (manager.scheme.get() != darkSchemeShown)
        switchColourScheme();

    if (manager.tooltips.get() != tooltipsShown)
        updateTooltipBar();

    for (auto* updateable : timerUpdateables)
        updateable->update();

    for (auto& value : timerUpdatedValues)
        value.update();
}

//==============================================================================
void VerbAudioProcessorEditor::onDelaySyncChanged()
{
    auto& parameters = getVerbProcessor().parameterManager.getParameterSet<ParameterSet>();

    for (auto* knob : { parameters.predly.getWidget (this), parameters.dly.getWidget (this) })
        if (knob != nullptr)
            knob->updateText();
}

void VerbAudioProcessorEditor::onDelayLinkChanged()
{
    auto& parameters = getVerbProcessor().parameterManager.getParameterSet<ParameterSet>();
    bindKnob (parameters.dly.getWidget (this), isOn (parameters.dlyLink) ? static_cast<tovik::ParameterBase&> (parameters.predly)
                                                                         : static_cast<tovik::ParameterBase&> (parameters.dly));
}

void VerbAudioProcessorEditor::onSizeLinkChanged()
{
    auto& parameters = getVerbProcessor().parameterManager.getParameterSet<ParameterSet>();
    bindKnob (parameters.spread.getWidget (this), isOn (parameters.sizeLink) ? static_cast<tovik::ParameterBase&> (parameters.distance)
                                                                             : static_cast<tovik::ParameterBase&> (parameters.spread));
}

void VerbAudioProcessorEditor::onFreezeChanged()
{
    auto& parameters = getVerbProcessor().parameterManager.getParameterSet<ParameterSet>();
    const auto& scheme = editorLookAndFeel.colourScheme;
    const auto frozen = isOn (parameters.freeze);
    const auto tint = frozen ? std::optional<juce::Colour> (watchedValueTints::freezeTint (scheme)) : std::nullopt;

    for (auto* parameter : std::initializer_list<tovik::ParameterBase*> { &parameters.modRate, &parameters.modDepth, &parameters.inWidth,
                                                                         &parameters.hiCut, &parameters.loCut, &parameters.loGain,
                                                                         &parameters.midGain, &parameters.hiGain, &parameters.loFreq,
                                                                         &parameters.hiFreq })
        setTint (widgetOf (*parameter), tint);

    setTint (widgetOf (parameters.fb), watchedValueTints::feedbackTint (scheme, frozen, isOn (parameters.inf)));

    setTint (&dampingFilterControl, frozen ? std::optional<juce::Colour> (watchedValueTints::dampingTint (scheme)) : std::nullopt);
    dampingFilterControl.repaint();

    setTint (&inputMeter, frozen ? std::optional<juce::Colour> (watchedValueTints::inputMeterTint (scheme)) : std::nullopt);
    inputMeter.repaint();
}

void VerbAudioProcessorEditor::onInfiniteChanged()
{
    auto& parameters = getVerbProcessor().parameterManager.getParameterSet<ParameterSet>();
    setTint (widgetOf (parameters.fb),
             watchedValueTints::feedbackTint (editorLookAndFeel.colourScheme, isOn (parameters.freeze), isOn (parameters.inf)));
}

void VerbAudioProcessorEditor::onHostTempoChanged()
{
    auto& parameters = getVerbProcessor().parameterManager.getParameterSet<ParameterSet>();

    // Both knobs, as a sync change refreshes them: while Delay Link is on, the Delay knob shows Predelay's value
    // through the same tempo-dependent text, so it is as stale as Predelay's after a tempo change.
    if (isOn (parameters.dlySync))
        onDelaySyncChanged();
}

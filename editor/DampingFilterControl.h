#pragma once

#include "editor/CrossoverComponent.h"
#include "editor/DampingResponse.h"
#include "framework/parameters/ParameterBase.h"
#include "framework/ui/InvisibleSlider.h"
#include "framework/ui/TovikComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>

namespace tovik
{
class ParameterManager;
}

struct ParameterRange;

//==============================================================================
/** The response of the feedback loop's three-band damping, drawn over a logarithmic frequency axis (20 Hz to
    20 kHz) and a level axis (-24 dB to +6 dB), and edited in place: two invisible vertical handles sit on the
    crossover frequencies and move them when dragged sideways; three invisible bands between them change the low,
    mid and high gains when dragged up and down. Each drag is one host gesture.

    Colours come from the display entries of the look-and-feel's scheme; the curve takes the control's
    `tovik::accentColourId`, and a `tovik::tintColourId` set on the control tints everything but the curve.

    Message thread only: parameter changes from elsewhere reach it through its attachments.
*/
class DampingFilterControl : public tovik::TovikComponent<juce::Component>,
                             public juce::SettableTooltipClient
{
public:
    /** Binds the control to the damping parameters of the manager's parameter set. */
    explicit DampingFilterControl (tovik::ParameterManager& parameterManager);
    ~DampingFilterControl() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Gives the control, both handles and the three bands the same tooltip. */
    void setTooltip (const juce::String& newTooltip) override;

    /** The five damping settings as the parameter state holds them now. */
    [[nodiscard]] dampingDisplay::Settings getSettings() const noexcept;

private:
    // The tests' view of the parts (defined with the tests).
    friend struct EditorProbe;

    /** A child widget bound to one parameter: the widget, its attachment and the parameter's raw value in the
        parameter state.
    */
    template <typename T, typename Attachment, typename Widget>
    struct Adapter
    {
        /** Binds the widget to the parameter; a crossover also gets the function that follows the parameter's
            plain value.
        */
        template <typename Parameter>
        void createAttachment (Parameter& parameter, std::function<void (float)> onValueChanged = {})
        {
            static_assert (std::is_base_of_v<tovik::ParameterBase, Parameter>);
            jassert (parameter.audioParameter != nullptr && parameter.valueTreeState != nullptr);

            rawValue = parameter.valueTreeState->getRawParameterValue (parameter.identifier);

            if constexpr (std::is_same_v<Attachment, juce::SliderParameterAttachment>)
                attachment = std::make_unique<Attachment> (*parameter.audioParameter, widget, nullptr);
            else
                attachment = std::make_unique<Attachment> (*parameter.audioParameter, std::move (onValueChanged), nullptr);
        }

        /** The parameter's plain value now. */
        [[nodiscard]] T value() const noexcept { return rawValue != nullptr ? rawValue->load() : T(); }

        Widget widget;
        std::unique_ptr<Attachment> attachment;
        std::atomic<T>* rawValue = nullptr;
    };

    using CrossoverAdapter = Adapter<float, juce::ParameterAttachment, CrossoverComponent>;
    using BandAdapter = Adapter<float, juce::SliderParameterAttachment, tovik::InvisibleSlider>;

    void connectCrossover (CrossoverAdapter& adapter, const ParameterRange& range);
    void moveHandle (CrossoverAdapter& adapter, float frequencyHz);
    void layOutBands();

    CrossoverAdapter loFreq;
    CrossoverAdapter hiFreq;
    BandAdapter loGain;
    BandAdapter midGain;
    BandAdapter hiGain;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DampingFilterControl)
};

#pragma once

#include "framework/parameters/Parameter.h"
#include "framework/parameters/ParameterWithComponent.h"
#include "framework/ui/AttachableButton.h"
#include "framework/ui/AttachableSlider.h"

#include <atomic>

//==============================================================================
/** The class of every on/off parameter, as the traits of linked and synced floats name their switch. */
using BoolParameterBase = tovik::Parameter<tovik::ExternalParameterBase, tovik::ParameterTraits::Bool, tovik::InertType, tovik::InertType>;

/** Marks the parameters of a linked pair; the engine and the editor make the link. */
struct DirectLink
{
};

/** What a tempo-synced delay parameter reaches to show its note value: the host tempo and the sync switch.
    The processor owns one for each synced delay; the parameter holds a non-owning pointer to it.
*/
struct DelaySync
{
    /** The host tempo in beats per minute, written by the audio thread. */
    const std::atomic<float>* tempoSource = nullptr;

    /** The switch that turns sync on at 0.5 or more. */
    const BoolParameterBase* syncSwitch = nullptr;
};

//==============================================================================
// Widget classes: the labelled knob for every float and int parameter, the on/off button for every switch.
using SliderWidget = tovik::AttachableSlider<tovik::Labeled<tovik::Slider>>;
using ButtonWidget = tovik::AttachableButton<tovik::OnOffTextButton>;

using FloatTraits = tovik::ParameterTraits::Float<>;
using LinkedFloatTraits = tovik::ParameterTraits::Float<tovik::ParameterTraits::InertSync,
                                                        tovik::ParameterTraits::LinkTrait<DirectLink, BoolParameterBase>>;
using SyncedFloatTraits = tovik::ParameterTraits::Float<tovik::ParameterTraits::SyncTrait<DelaySync, BoolParameterBase>,
                                                        tovik::ParameterTraits::LinkTrait<DirectLink, BoolParameterBase>>;

template <typename Traits, typename Widget>
using ProductParameter = tovik::ParameterWithComponent<tovik::Parameter<tovik::ExternalParameterBase, Traits, tovik::InertType, tovik::InertType>,
                                                       tovik::ParameterTraits::Component<Widget, Widget>>;

using FloatParameter = ProductParameter<FloatTraits, SliderWidget>;
using LinkedFloatParameter = ProductParameter<LinkedFloatTraits, SliderWidget>;
using SyncedFloatParameter = ProductParameter<SyncedFloatTraits, SliderWidget>;
using IntParameter = ProductParameter<tovik::ParameterTraits::Int, SliderWidget>;
using BoolParameter = ProductParameter<tovik::ParameterTraits::Bool, ButtonWidget>;

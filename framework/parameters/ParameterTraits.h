#pragma once

#include "framework/parameters/AudioParameterFloat.h"
#include "framework/parameters/ParameterBase.h"
#include "framework/parameters/Unit.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <type_traits>

namespace tovik::ParameterTraits
{

//==============================================================================
/** Tempo sync of a float parameter: S is the product's sync type (reached through one non-owning pointer, set by
    the processor), P the class of the switching parameter. With InertType arguments it holds nothing.
*/
template <typename S, typename P>
struct SyncTrait
{
    static constexpr bool isActive = true;
    using SyncType = S;
    using SwitchParameter = P;

    /** The processor's sync state for this parameter; null until the processor attaches it. */
    S* delaySync = nullptr;
};

template <typename P>
struct SyncTrait<InertType, P>
{
    static constexpr bool isActive = false;
};

/** Marks a float parameter as one of a linked pair; the link itself lives in the engine and the editor. */
template <typename L, typename P>
struct LinkTrait
{
    static constexpr bool isActive = true;
    using LinkType = L;
    using SwitchParameter = P;
};

template <typename P>
struct LinkTrait<InertType, P>
{
    static constexpr bool isActive = false;
};

/** Quantisation of a float parameter; no parameter of this product quantises. */
template <typename Q, typename P>
struct QuantTrait
{
    static constexpr bool isActive = ! std::is_same_v<Q, InertType>;
};

using InertSync = SyncTrait<InertType, InertType>;
using InertLink = LinkTrait<InertType, InertType>;
using InertQuant = QuantTrait<InertType, InertType>;

//==============================================================================
/** The value specification of a float parameter. */
template <typename Sync = InertSync, typename Link = InertLink, typename Quant = InertQuant>
struct Float
{
    using AudioParameterType = tovik::AudioParameterFloat;

    /** Linked and synced floats ask their own unit for the text at every call. */
    static constexpr bool isSynced = Sync::isActive;
    static constexpr bool isLinked = Link::isActive;

    Float (float rangeStart, float rangeEnd, float defaultPlainValue, Unit valueUnit)
        : start (rangeStart),
          end (rangeEnd),
          limitStart (rangeStart),
          limitEnd (rangeEnd),
          defaultValue (defaultPlainValue),
          unit (std::move (valueUnit))
    {
    }

    float start = 0.0f, end = 1.0f;

    /** Used only when the unit has no mapping of its own. */
    float skew = 1.0f;
    bool symmetricSkew = false;

    /** Bounds the engine holds a tempo-synced time inside; the framework does not read them. */
    float limitStart = 0.0f, limitEnd = 1.0f;

    float defaultValue = 0.0f;
    Unit unit;

    Sync sync;
    Link link;
    Quant quant;

    //==============================================================================
    /** Builds the range over the unit's mapping; see the comments inside for the snapping rules. */
    [[nodiscard]] juce::NormalisableRange<float> createNormalisableRange() const
    {
        RemapFunction snap;

        if (unit.snapToLegalValue != nullptr)
        {
            snap = [this] (float rangeStart, float rangeEnd, float v)
            {
                const auto r = unit.snapToLegalValue (rangeStart, rangeEnd, v);
                return (r <= rangeStart || rangeEnd <= rangeStart) ? rangeStart : (r >= rangeEnd ? rangeEnd : r);
            };
        }

        juce::NormalisableRange<float> range (start, end, unit.convertFrom0To1, unit.convertTo0To1, snap);

        if (unit.convertFrom0To1 == nullptr || unit.convertTo0To1 == nullptr)
        {
            range.skew = skew;
            range.symmetricSkew = symmetricSkew;
        }

        // A tiny interval keeps the range's own snapping, which holds every value inside start..end.
        if (snap == nullptr)
            range.interval = 0.0000001f;

        return range;
    }

    /** The text function of a linked or synced float: the unit's own formatter, asked at every call. */
    [[nodiscard]] std::function<juce::String (float, int)> createStringFromValueFunction() const
    {
        return [this] (float v, int maximumLength) { return unit.valueToText (v, maximumLength); };
    }

    /** The parser of a linked or synced float: the unit's parser, else the number limited to the range. */
    [[nodiscard]] std::function<float (const juce::String&)> createValueFromStringFunction() const
    {
        if (unit.textToValue != nullptr)
            return unit.textToValue;

        return [rangeStart = start, rangeEnd = end] (const juce::String& text)
        {
            auto v = static_cast<float> (text.getDoubleValue());

            if (std::isnan (v))
                v = 0.0f;

            return v < rangeStart ? rangeStart : juce::jmin (v, rangeEnd);
        };
    }

    /** Creates the JUCE parameter for the given description. */
    [[nodiscard]] std::unique_ptr<juce::RangedAudioParameter> createAudioParameter (const ParameterBase& parameter) const
    {
        auto attributes = juce::AudioParameterFloatAttributes()
                              .withLabel ({})
                              .withCategory (juce::AudioProcessorParameter::genericParameter)
                              .withAutomatable (true)
                              .withMeta (false)
                              .withInverted (false);

        if constexpr (isSynced || isLinked)
        {
            attributes = attributes.withStringFromValueFunction (createStringFromValueFunction())
                             .withValueFromStringFunction (createValueFromStringFunction());
        }
        else
        {
            attributes = attributes.withStringFromValueFunction (unit.valueToText)
                             .withValueFromStringFunction (unit.textToValue);
        }

        return std::make_unique<AudioParameterType> (parameter.getParameterID(),
                                                     parameter.name,
                                                     createNormalisableRange(),
                                                     defaultValue,
                                                     attributes);
    }
};

//==============================================================================
/** The value specification of an integer parameter (JUCE's integer text and parser). */
struct Int
{
    using AudioParameterType = juce::AudioParameterInt;

    int minimum = 0, maximum = 1, defaultValue = 0;

    [[nodiscard]] std::unique_ptr<juce::RangedAudioParameter> createAudioParameter (const ParameterBase& parameter) const
    {
        return std::make_unique<AudioParameterType> (parameter.getParameterID(), parameter.name, minimum, maximum, defaultValue);
    }
};

/** The value specification of an on/off parameter (JUCE's texts "On" and "Off"). */
struct Bool
{
    using AudioParameterType = juce::AudioParameterBool;

    bool defaultValue = false;

    [[nodiscard]] std::unique_ptr<juce::RangedAudioParameter> createAudioParameter (const ParameterBase& parameter) const
    {
        return std::make_unique<AudioParameterType> (parameter.getParameterID(), parameter.name, defaultValue);
    }
};

//==============================================================================
/** Names the widget class of a parameter; the second argument repeats the first. */
template <typename W, typename W2 = W>
struct Component
{
    using Widget = W;
};

} // namespace tovik::ParameterTraits

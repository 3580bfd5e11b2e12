#pragma once

#include "framework/parameters/AudioParameterBool.h"
#include "framework/parameters/AudioParameterFloat.h"
#include "framework/parameters/AudioParameterInt.h"
#include "framework/parameters/NumberReader.h"
#include "framework/parameters/ParameterBase.h"
#include "framework/parameters/Unit.h"
#include "resources/SharedConstants.h"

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
/** The value specification of a float parameter.

    The snapping function of its range and the text function of a linked or synced float refer back to this object
    (a synced float's also to the parameter), so it must stay where it is once the JUCE parameter exists: the
    parameter holds it by value and is never copied or moved.
*/
template <typename Sync = InertSync, typename Link = InertLink, typename Quant = InertQuant>
struct Float
{
    using AudioParameterType = tovik::AudioParameterFloat;

    /** Linked and synced floats ask this object for the text at every call. */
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

    /** The range's ends as given; nothing in the plug-in reads them (the engine keeps its own bounds). */
    float limitStart = 0.0f, limitEnd = 1.0f;

    float defaultValue = 0.0f;
    Unit unit;

    Sync sync;
    Link link;
    Quant quant;

    //==============================================================================
    /** Builds the range over the unit's mapping; see the comments inside for the snapping rules. */
    [[nodiscard]] juce::NormalisableRange<float> createNormalisableRange (const ParameterBase& parameter) const
    {
        RemapFunction snap;

        if constexpr (isSynced)
        {
            // While sync is on, every value lands on one of the note table's equally spaced positions.
            snap = [this, &parameter] (float rangeStart, float rangeEnd, float v)
            {
                const auto r = isSyncOn() ? getSyncedValue (parameter, v) : v;
                return (r <= rangeStart || rangeEnd <= rangeStart) ? rangeStart : (r >= rangeEnd ? rangeEnd : r);
            };
        }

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

        // Without a snapping function the range snaps to this tiny step; it holds every value inside start..end
        // either way.
        if (snap == nullptr)
            range.interval = 0.0000001f;

        return range;
    }

    /** The text function of a linked or synced float: the unit's own formatter, asked at every call; a synced
        float names its note value while sync is on.
    */
    [[nodiscard]] std::function<juce::String (float, int)> createStringFromValueFunction (const ParameterBase& parameter) const
    {
        if constexpr (isSynced)
            return [this, &parameter] (float v, int maximumLength) { return getSyncText (parameter, v, maximumLength); };
        else
            return [this] (float v, int maximumLength) { return unit.valueToText (v, maximumLength); };
    }

    /** Returns true while the sync switch attached to a synced float is on; always false for other floats. */
    [[nodiscard]] bool isSyncOn() const
    {
        if constexpr (isSynced)
        {
            const auto* delaySync = sync.delaySync;

            if (delaySync == nullptr || delaySync->syncSwitch == nullptr)
                return false;

            const auto* switchParameter = delaySync->syncSwitch->getAudioParameter();
            return switchParameter != nullptr && switchParameter->get();
        }
        else
        {
            return false;
        }
    }

    /** The parser of a linked or synced float: the unit's parser, else the number limited to the range. */
    [[nodiscard]] std::function<float (const juce::String&)> createValueFromStringFunction() const
    {
        if (unit.textToValue != nullptr)
            return unit.textToValue;

        return [rangeStart = start, rangeEnd = end] (const juce::String& text)
        {
            const auto v = NumberReader::readFloat (text);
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
            attributes = attributes.withStringFromValueFunction (createStringFromValueFunction (parameter))
                             .withValueFromStringFunction (createValueFromStringFunction());
        }
        else
        {
            attributes = attributes.withStringFromValueFunction (unit.valueToText)
                             .withValueFromStringFunction (unit.textToValue);
        }

        return std::make_unique<AudioParameterType> (parameter.getParameterID(),
                                                     parameter.name,
                                                     createNormalisableRange (parameter),
                                                     defaultValue,
                                                     attributes);
    }

private:
    /** The note index of a plain value: its position in the JUCE parameter's range, unsnapped, over 26 steps. */
    static int getNoteIndex (const ParameterBase& parameter, float v)
    {
        const auto* audioParameter = parameter.audioParameter;

        if (audioParameter == nullptr)
            return 0;

        return getNoteDivisionIndex (audioParameter->getNormalisableRange().convertTo0to1 (v));
    }

    static float getSyncedValue (const ParameterBase& parameter, float v)
    {
        if (parameter.audioParameter == nullptr)
            return v;

        const auto position = static_cast<float> (getNoteIndex (parameter, v)) * (1.0f / 26.0f);
        return parameter.audioParameter->getNormalisableRange().convertFrom0to1 (position);
    }

    juce::String getSyncText (const ParameterBase& parameter, float v, int maximumLength) const
    {
        if (! isSyncOn())
            return unit.valueToText (v, maximumLength);

        const auto& entry = noteDivisions[static_cast<size_t> (getNoteIndex (parameter, v))];
        const auto* tempoSource = sync.delaySync->tempoSource;
        const auto tempo = tempoSource != nullptr ? tempoSource->load() : 120.0f;
        const auto seconds = static_cast<float> (entry.secondsAt (static_cast<double> (tempo)));

        if (start > seconds)
            return "0";

        if (seconds > end)
        {
            const auto longest = unit.valueToText (end, maximumLength);
            const auto space = longest.indexOfChar (' ');
            auto number = space < 0 ? longest : longest.substring (0, space);
            const auto rest = space < 0 ? juce::String() : longest.substring (space);

            if (number.containsChar ('.'))
                number = number.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");

            return "Max " + number + rest;
        }

        return entry.name;
    }
};

//==============================================================================
/** The value specification of an integer parameter (JUCE's integer text; typed text keeps its number's whole part). */
struct Int
{
    using AudioParameterType = tovik::AudioParameterInt;

    int minimum = 0, maximum = 1, defaultValue = 0;

    [[nodiscard]] std::unique_ptr<juce::RangedAudioParameter> createAudioParameter (const ParameterBase& parameter) const
    {
        return std::make_unique<AudioParameterType> (parameter.getParameterID(), parameter.name, minimum, maximum, defaultValue);
    }
};

/** The value specification of an on/off parameter (JUCE's texts "On" and "Off"). */
struct Bool
{
    using AudioParameterType = tovik::AudioParameterBool;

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

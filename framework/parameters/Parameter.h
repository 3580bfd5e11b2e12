#pragma once

#include "framework/parameters/ParameterBase.h"
#include "framework/parameters/ParameterTraits.h"

namespace tovik
{

//==============================================================================
/** An automatable parameter whose value specification is chosen by its traits (Float, Int or Bool).

    The traits object is copied in at construction and stays at a fixed address for the parameter's life: the
    text functions of linked and synced floats refer to it.
*/
template <typename Base, typename Traits, typename Extra1 = InertType, typename Extra2 = InertType>
class Parameter : public Base
{
public:
    using TraitsType = Traits;
    using AudioParameterType = typename Traits::AudioParameterType;

    Parameter (const juce::ParameterID& parameterID, const char* parameterName, Traits parameterTraits)
        : Base (parameterID, juce::String::fromUTF8 (parameterName)),
          traits (std::move (parameterTraits))
    {
    }

    std::unique_ptr<juce::RangedAudioParameter> createAudioParameter() override
    {
        auto created = traits.createAudioParameter (*this);
        this->audioParameter = created.get();
        return created;
    }

    /** Returns the JUCE parameter as its own class; null before the manager has created it. */
    [[nodiscard]] AudioParameterType* getAudioParameter() const noexcept
    {
        return static_cast<AudioParameterType*> (this->audioParameter);
    }

    Traits traits;
};

} // namespace tovik

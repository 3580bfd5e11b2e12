#pragma once

#include "framework/parameters/PrivateParameterBase.h"
#include "framework/parameters/NumberReader.h"
#include "framework/parameters/SettingsFile.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <type_traits>

namespace tovik
{

//==============================================================================
/** A private value without a widget, such as the editor's last window size.

    Values set from outside (a restored plug-in state may hold anything) are made safe here: text is read as a
    number (text without one reads as 0), an infinite value gives the starting value, and with a legal range every
    value other than the starting value is limited to that range. The starting value stands for "none" and always passes.
*/
template <typename T>
class InvisiblePrivateParameter : public PrivateParameterBase
{
    // Wider integers would not survive the trip through double at their limits.
    static_assert (std::is_same_v<T, int> || std::is_floating_point_v<T>);

public:
    InvisiblePrivateParameter (juce::String parameterIdentifier,
                               juce::String parameterName,
                               T initialValue,
                               bool keepInSettingsFile,
                               juce::Range<T> legalValues = {})
        : PrivateParameterBase (std::move (parameterIdentifier), std::move (parameterName)),
          startingValue (initialValue),
          legalRange (legalValues),
          value (initialValue),
          useSettingsFile (keepInSettingsFile)
    {
    }

    void createComponent (EditorKey) override {}
    void destroyComponent (EditorKey) override {}

    [[nodiscard]] juce::var getValue() const override { return juce::var (value.load()); }

    /** Sets the value, made safe as the class describes; written to the settings file when it is kept there.
        Any thread.
    */
    void setValue (const juce::var& newValue) override
    {
        const auto safe = toSafeValue (newValue);
        value.exchange (safe);

        if (useSettingsFile)
            SettingsFile::getInstance().setValue (identifier, juce::var (safe));
    }

    /** Returns the current value. Any thread. */
    [[nodiscard]] T get() const noexcept { return value.load(); }

    //==============================================================================
    /** The value a new instance starts with; it means "none". */
    const T startingValue;

    /** The values other than startingValue that may be stored; empty for no limit. */
    const juce::Range<T> legalRange;

private:
    T toSafeValue (const juce::var& newValue) const
    {
        // Through double, so that huge or non-finite numbers never reach a narrowing conversion.
        const auto number = NumberReader::read (newValue);

        if (! std::isfinite (number))
            return startingValue;

        auto limited = number;

        if constexpr (std::is_integral_v<T>)
            limited = std::round (limited);

        if (limited == static_cast<double> (startingValue))
            return startingValue;

        const auto low = legalRange.isEmpty() ? static_cast<double> (std::numeric_limits<T>::lowest())
                                              : static_cast<double> (legalRange.getStart());
        const auto high = legalRange.isEmpty() ? static_cast<double> (std::numeric_limits<T>::max())
                                               : static_cast<double> (legalRange.getEnd());

        return static_cast<T> (juce::jlimit (low, high, limited));
    }

    std::atomic<T> value;

    /** True when the value is written to the per-user settings file. */
    const bool useSettingsFile;
};

} // namespace tovik

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace tovik
{

// Small per-widget drawing settings travel as component properties ("cornerRadius", "fontHeight",
// "forceUnipolar", "neutral", "noCaptionUnderline"; their identifiers are shared constants). These are the rules
// by which the look-and-feels read them.

/** A number property: empty when absent; a present but void value reads as 0. */
[[nodiscard]] std::optional<double> readNumberProperty (const juce::Component& component, const juce::Identifier& name);

/** A number property for which a void value counts as absent ("fontHeight"). */
[[nodiscard]] std::optional<double> readNumberPropertyVoidAbsent (const juce::Component& component,
                                                                   const juce::Identifier& name);

/** A bool property: absent reads as false. */
[[nodiscard]] bool readBoolProperty (const juce::Component& component, const juce::Identifier& name);

} // namespace tovik

#pragma once

#include "framework/ui/ColourScheme.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

//==============================================================================
/** The tints the editor lays over its controls while Freeze or Infinite holds the reverb, from a colour scheme. */
namespace watchedValueTints
{

/** A scheme's tint made faint and stronger in colour: alpha 0x17, saturation times 1.5 (at most 1). */
[[nodiscard]] juce::Colour holdTint (juce::Colour schemeTint) noexcept;

/** The freeze tint (from the scheme's `freezeTint`) and the infinite tint (from `infiniteTint`). */
[[nodiscard]] juce::Colour freezeTint (const tovik::ColourScheme& scheme) noexcept;
[[nodiscard]] juce::Colour infiniteTint (const tovik::ColourScheme& scheme) noexcept;

/** The Feedback knob's tint: Freeze wins over Infinite; none when neither is on. */
[[nodiscard]] std::optional<juce::Colour> feedbackTint (const tovik::ColourScheme& scheme, bool freeze, bool infinite) noexcept;

/** The damping response's tint while frozen: the freeze tint at 0.9 of its alpha. */
[[nodiscard]] juce::Colour dampingTint (const tovik::ColourScheme& scheme) noexcept;

/** The input meter's tint while frozen: the freeze tint at twice its alpha. */
[[nodiscard]] juce::Colour inputMeterTint (const tovik::ColourScheme& scheme) noexcept;

} // namespace watchedValueTints

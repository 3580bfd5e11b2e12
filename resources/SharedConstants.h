#pragma once

// Constants of the in-house framework. Each exists once in the plug-in: they are inline variables, so every source
// file that includes this header carries a guarded initialiser and the first one to run builds the object, before
// anything declared after the include in that file is initialised.

#include "resources/NoteDivision.h"

#include "framework/parameters/Unit.h"
#include "framework/parameters/Units.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace tovik
{

class SettingsFile;

inline const juce::String userManualFileName { "VeltronaSylvaneUserManual.pdf" };
// The maker's download host is not ours to name: a reserved example domain stands in.
inline const juce::String userManualUrl { "https://downloads.example.com/sylvane/VeltronaSylvaneUserManual-1.0.pdf" };

inline const juce::String settingsFileSuffix { ".settings" };
inline const juce::String settingsFileName { "user" };
inline const juce::String settingsFolderName { "Settings" };

/** Display names of the preset sources, by source index. */
inline const std::array<juce::String, 2> presetSourceNames { juce::String ("Factory"), juce::String ("User") };

/** Keys of the preset sources in stored presets and states, by source index. */
inline const std::array<juce::String, 2> presetSourceKeys { juce::String ("factory"), juce::String ("user") };

// Component properties that carry small drawing settings.
inline const juce::Identifier cornerRadius { "cornerRadius" };
inline const juce::Identifier fontHeight { "fontHeight" };
inline const juce::Identifier active { "active" };
inline const juce::Identifier forceUnipolar { "forceUnipolar" };
inline const juce::Identifier neutral { "neutral" };

inline const Unit frequencyUnit = Units::detail::Hz<3> (ValueRemapSpec::logarithmic());

/** Guards the creation of the one settings file object. */
inline juce::CriticalSection settingsFileLock;

/** The settings file shared by all instances; null until first used, and again once JUCE has shut down. */
inline std::atomic<SettingsFile*> settingsFileInstance { nullptr };

// The tempo-sync note values (noteDivisions) come with resources/NoteDivision.h, so that the engine can have them
// without the rest of these constants.

// Curve constants of the exponential knob mappings: 2 * log2 ((end - start) / (centre - start) - 1), so that the
// middle of the knob gives the centre value. Written bit-exact; tests recompute them from the ranges.
inline const float delayTimeExponent = 6.3398499f;   // 0..2 s, centre 0.2 s (log2 81)
inline const float sizeExponent = 2.0289991f;        // 0.01..3, centre 1
inline const float stereoExponent = 2.0f;            // 0..3, centre 1
inline const float outputGainExponent = 3.1545484f;  // 0.001..3.981071, centre 1 (0 dB)
inline const float dampingGainExponent = 0.6438562f; // 0.1..1, centre 0.5 (log2 1.5625)
inline const float inertiaExponent = 6.3398499f;     // 0..5 s, centre 0.5 s (log2 81)

// Icon-font glyphs.
inline const juce::String syncIcon = juce::String::charToString (0xf109);
inline const juce::String sizeLinkIcon = juce::String::charToString (0xf107);
inline const juce::String delayLinkIcon = juce::String::charToString (0xf105);
inline const juce::String polarityIcon = juce::String::charToString (0xf104);
inline const juce::String crossFeedbackIcon = juce::String::charToString (0xf100);
inline const juce::String lockIcon = juce::String::charToString (0xf103);
inline const juce::String padlockIcon = juce::String::charToString (0xf10d);
inline const juce::String freezeIcon = juce::String::charToString (0xf10e);
inline const juce::String infiniteIcon = juce::String::charToString (0xf10f);

// Names in parameter and settings trees.
inline const juce::Identifier paramElementId { "PARAM" };
inline const juce::Identifier paramIdAttributeId { "id" };
inline const juce::Identifier paramValueAttributeId { "value" };
inline const juce::Identifier settingIdAttributeId { "id" };
inline const juce::Identifier settingValueAttributeId { "value" };

/** Border of a panel's title label: top, left, bottom, right. */
inline const std::array<int32_t, 4> titleBorder { 0, 3, 0, 3 };

/** The separator between a tooltip's name and its help text. */
inline const juce::String tooltipSeparator { " | " };

/** Margins of the preset browser's button column: top, right, bottom, left. */
inline const std::array<float, 4> buttonColumnMargin { 10.0f, 10.0f, 10.0f, 10.0f };

/** Margins of each button but the last in a browser button column. */
inline const std::array<float, 4> buttonItemMargin { 0.0f, 0.0f, 0.0f, buttonColumnMargin[3] };

inline const juce::Identifier noCaptionUnderline { "noCaptionUnderline" };

} // namespace tovik

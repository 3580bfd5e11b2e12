#pragma once

// Constants of the product. Each source file that includes this header gets its own copy (internal linkage),
// built by that file's own static initialiser; all copies are equal.

#include "framework/ui/ColourScheme.h"
#include "resources/EmbeddedTypefaces.h"
#include "resources/SharedConstants.h"

#include <juce_core/juce_core.h>

namespace tovik
{

static const juce::String presetFileExtensionBare { "vltn" };
static const juce::String presetFileExtension { "." + presetFileExtensionBare };
static const juce::String presetVersion { "1.0" };
static const juce::String defaultPresetName { "Animated Atmosphere" };

static const juce::Identifier stateElementId { "SylvaneState" };
static const juce::Identifier presetElementId { "SylvanePreset" };
static const juce::Identifier settingsElementId { "SylvaneSettings" };
static const juce::Identifier settingElementId { "Setting" };
static const juce::Identifier parametersElementId { "Parameters" };
static const juce::Identifier presetNameAttributeId { "name" };
static const juce::Identifier presetVersionAttributeId { "version" };
static const juce::Identifier presetSourceAttributeId { "source" };
/** Optional attribute of the plug-in state: the host's program number when the state was saved. */
static const juce::Identifier stateProgramAttributeId { "program" };

static const juce::String presetsFolderName { "Presets" };

/** Characters that cannot be part of a file name on every system: * / : < > ? \ | */
static const juce::String illegalFileNameCharacters { "*/:<>?\\|" };

// The typefaces of the interface, made from the embedded fonts. These handles are constants; the typefaces
// behind them are built once, on first use (see EmbeddedTypefaces).

/** The regular text face. */
static constexpr EmbeddedTypeface regularTypeface { &EmbeddedTypefaces::regular };

/** The bold text face. */
static constexpr EmbeddedTypeface boldTypeface { &EmbeddedTypefaces::bold };

/** The icon font whose glyphs the icon strings of the shared constants name. */
static constexpr EmbeddedTypeface iconTypeface { &EmbeddedTypefaces::icon };

/** The product's light colour scheme. */
static const ColourScheme lightColourScheme = ColourScheme::light();

/** The product's dark colour scheme. */
static const ColourScheme darkColourScheme = ColourScheme::dark();

} // namespace tovik

#pragma once

// Constants of the product. Each source file that includes this header gets its own copy (internal linkage),
// built by that file's own static initialiser; all copies are equal.

#include "resources/SharedConstants.h"

#include <BinaryData.h>

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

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

static const juce::String presetsFolderName { "Presets" };

/** Characters that cannot be part of a file name on every system: * / : < > ? \ | */
static const juce::String illegalFileNameCharacters { "*/:<>?\\|" };

// The typefaces of the interface, made from the embedded fonts. They are in-memory typefaces: some platforms
// (Linux) do not register them under their family names, so they are used through these handles only.
//
// They are built on first use, not while the plug-in's static objects are constructed: making a typeface then
// calls into JUCE's font code before JUCE's own static objects exist, which crashes when this file happens to be
// initialised first. All handles share one set of typefaces, so the font data is held once.

/** The three typefaces, built together the first time any of them is used. */
struct EmbeddedTypefaces
{
    juce::Typeface::Ptr regular, bold, icon;

    static const EmbeddedTypefaces& get()
    {
        static const EmbeddedTypefaces typefaces {
            juce::Typeface::createSystemTypefaceFor (BinaryData::PTRootUIVFTweaksNews_ttf,
                                                     static_cast<size_t> (BinaryData::PTRootUIVFTweaksNews_ttfSize)),
            juce::Typeface::createSystemTypefaceFor (BinaryData::PTRootUIVFTweaksBold_ttf,
                                                     static_cast<size_t> (BinaryData::PTRootUIVFTweaksBold_ttfSize)),
            juce::Typeface::createSystemTypefaceFor (BinaryData::SylvaneIcons_ttf,
                                                     static_cast<size_t> (BinaryData::SylvaneIcons_ttfSize))
        };

        return typefaces;
    }
};

/** Stands for one of the embedded typefaces wherever a juce::Typeface::Ptr is expected. Message thread. */
class EmbeddedTypeface
{
public:
    using Member = juce::Typeface::Ptr EmbeddedTypefaces::*;

    constexpr explicit EmbeddedTypeface (Member typefaceMember) noexcept : member (typefaceMember) {}

    /** Returns the typeface, building all three on first use. */
    [[nodiscard]] const juce::Typeface::Ptr& get() const { return EmbeddedTypefaces::get().*member; }

    operator const juce::Typeface::Ptr&() const { return get(); } // NOLINT: stands in for the pointer
    juce::Typeface* operator->() const { return get().get(); }

private:
    Member member;
};

/** The regular text face. */
static constexpr EmbeddedTypeface regularTypeface { &EmbeddedTypefaces::regular };

/** The bold text face. */
static constexpr EmbeddedTypeface boldTypeface { &EmbeddedTypefaces::bold };

/** The icon font whose glyphs the icon strings of the shared constants name. */
static constexpr EmbeddedTypeface iconTypeface { &EmbeddedTypefaces::icon };

// The light and dark colour schemes (lightColourScheme, darkColourScheme) follow here, in the files that include
// the colour schemes, once the look-and-feel exists.

} // namespace tovik

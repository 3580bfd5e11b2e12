#pragma once

#include <juce_core/juce_core.h>

namespace tovik
{
/** The per-user data folder: the user's music folder, then "Veltrona", then
    "Sylvane". It holds the user presets, the settings and the local manual.
    Not created here. */
juce::File getDataFolder();
} // namespace tovik

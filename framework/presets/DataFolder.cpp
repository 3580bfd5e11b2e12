#include "framework/presets/DataFolder.h"

namespace tovik
{
juce::File getDataFolder()
{
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory)
        .getChildFile ("Veltrona")
        .getChildFile ("Sylvane");
}
} // namespace tovik

/*
 * Builds the per-user data folder's path: the user's music folder, then the maker's and product's
 * names.
 */
#include "framework/presets/DataFolder.h"

namespace tovik
{
juce::File getDataFolder()
{
    const auto names = getProductNames();

    // Only the path is built; the folder is neither created nor checked here.
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory)
        .getChildFile (names.maker)
        .getChildFile (names.product);
}
} // namespace tovik

#include "framework/ui/PresetBrowser.h"

#include "framework/presets/PresetManager.h"

namespace tovik
{

PresetBrowser::PresetBrowser (PresetManager& manager) : presetManager (manager)
{
    juce::ignoreUnused (presetManager);
}

PresetBrowser::~PresetBrowser() = default;

} // namespace tovik

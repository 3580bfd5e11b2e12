#pragma once

#include "framework/ui/TovikComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tovik
{

class PresetManager;

//==============================================================================
/** The overlay the top bar opens below itself to browse, load, save and delete presets. The top bar makes one for
    each opening and deletes it when it closes.
*/
class PresetBrowser : public TovikComponent<juce::Component>
{
public:
    explicit PresetBrowser (PresetManager& manager);
    ~PresetBrowser() override;

    /** Set by the top bar, which closes and deletes the browser in it. */
    std::function<void (PresetBrowser&)> onClose;

private:
    PresetManager& presetManager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowser)
};

} // namespace tovik

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tovik
{

//==============================================================================
/** Makes a look-and-feel JUCE's process-wide default while the object is the newest of its kind alive.

    That default is one per process, so every open editor of every plug-in instance in a host shares it. When the
    object whose look-and-feel is the default goes, the default passes to the look-and-feel of the most recent object
    still alive, so the editors left open keep drawing their unparented parts (fonts of new panels, tooltips, menus)
    with a look-and-feel of the kit; only when none is left does JUCE get its own default back. JUCE never keeps a
    pointer to a look-and-feel that is about to be destroyed: declare this object after the look-and-feel it names.

    Message thread only.
*/
class ScopedDefaultLookAndFeel
{
public:
    explicit ScopedDefaultLookAndFeel (juce::LookAndFeel& lookAndFeelToInstall);
    ~ScopedDefaultLookAndFeel();

private:
    juce::LookAndFeel& lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE (ScopedDefaultLookAndFeel)
};

} // namespace tovik

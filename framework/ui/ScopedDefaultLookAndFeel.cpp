/*
 * Keeps a process-wide stack of the look-and-feels installed by live ScopedDefaultLookAndFeel
 * objects and sets JUCE's default from it. The constructor pushes and installs; the destructor
 * removes its entry wherever it sits and, only if its look-and-feel is still the default, hands
 * the default to the newest one left, or back to JUCE's own through nullptr.
 */
#include "framework/ui/ScopedDefaultLookAndFeel.h"

#include <algorithm>
#include <vector>

namespace tovik
{

namespace
{
/** The look-and-feels installed by live objects, oldest first. */
std::vector<juce::LookAndFeel*>& installedLookAndFeels()
{
    static std::vector<juce::LookAndFeel*> installed;
    return installed;
}
} // namespace

ScopedDefaultLookAndFeel::ScopedDefaultLookAndFeel (juce::LookAndFeel& lookAndFeelToInstall)
    : lookAndFeel (lookAndFeelToInstall)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    installedLookAndFeels().push_back (&lookAndFeel);
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
}

ScopedDefaultLookAndFeel::~ScopedDefaultLookAndFeel()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    auto& installed = installedLookAndFeels();
    // Removal is by value, not by popping, so objects may be destroyed in any order. Example: A
    // then B installed, A destroyed first: A leaves the stack and B stays the default.
    installed.erase (std::remove (installed.begin(), installed.end(), &lookAndFeel), installed.end());

    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &lookAndFeel)
        juce::LookAndFeel::setDefaultLookAndFeel (installed.empty() ? nullptr : installed.back());
}

} // namespace tovik

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tovik
{

//==============================================================================
/** Opens a document's URL with the desktop's document opener and tells whether the opener succeeded.

    On Linux the opener is xdg-open, started directly with the URL as its one argument (never through a shell) and
    watched on a thread of its own until it exits, so a slow opener never blocks the message thread; its exit
    status is the answer. (JUCE's own launchers report success as soon as the process has started, and
    `juce::Process::openDocument` runs a file that has an execute bit.) Elsewhere the URL goes to the platform's
    launcher, whose answer is taken as it is.

    The answer arrives on the message thread, and only while this object still exists. Message thread only.
*/
class DocumentOpener
{
public:
    DocumentOpener();

    /** Stops watching openers that are still running; their answers never arrive. */
    ~DocumentOpener();

    /** Starts opening the URL; whenDone is called on the message thread with whether it opened. */
    void open (const juce::URL& url, std::function<void (bool opened)> whenDone);

    /** The command line a URL is opened with: the opener, then the URL as one argument. */
    [[nodiscard]] static juce::StringArray commandFor (const juce::URL& url);

private:
    class Watcher;
    juce::OwnedArray<Watcher> watchers;

    JUCE_DECLARE_WEAK_REFERENCEABLE (DocumentOpener)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DocumentOpener)
};

} // namespace tovik

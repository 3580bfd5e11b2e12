#pragma once

#include <juce_core/juce_core.h>

#include <mutex>
#include <vector>

namespace sylvane::test
{

/** Records the JUCE assertions raised while it exists, in our code or in JUCE's.

    Test builds define JUCE_LOG_ASSERTIONS=1, so a failed jassert (or a jassertfalse)
    sends "JUCE Assertion failure in <file>:<line>" through juce::Logger even in
    Release. This logger records those lines and writes every message to the
    debug output (stderr) as well, so nothing is hidden. The logger it replaces
    comes back when it is destroyed.

    Only assertions of the code compiled into this process are seen: a plug-in
    loaded from its bundle carries its own copy of JUCE and logs to stderr.

    Create it on the message thread; assertions may arrive from any thread.
*/
class AssertionCapture : private juce::Logger
{
public:
    AssertionCapture();
    ~AssertionCapture() override;

    /** Returns the assertion lines recorded so far, oldest first, and forgets them. */
    std::vector<juce::String> take();

    /** Forgets the recorded assertions raised at a place ("file:line"), keeping the others. */
    void forgetAssertionsAt (const juce::String& fileAndLine);

    /** Adds one GoogleTest failure per recorded assertion and forgets them. */
    void failOnAssertions();

private:
    void logMessage (const juce::String& message) override;

    juce::Logger* const previous;
    std::mutex lock;
    std::vector<juce::String> assertions;

    JUCE_DECLARE_NON_COPYABLE (AssertionCapture)
};

} // namespace sylvane::test

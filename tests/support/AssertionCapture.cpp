/*
 * Installs itself as JUCE's current logger for as long as it lives, keeps every logged line that
 * starts with "JUCE Assertion failure" under a mutex, and passes every message on to the debug
 * output. Tests drain the kept lines with take or failOnAssertions, or drop expected ones with
 * forgetAssertionsAt. The destructor puts back the logger saved at construction.
 */
#include "support/AssertionCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

#if ! (JUCE_LOG_ASSERTIONS || JUCE_DEBUG)
 #error "Tests need JUCE_LOG_ASSERTIONS=1, or their assertions would compile away unseen"
#endif

namespace sylvane::test
{

AssertionCapture::AssertionCapture()
    : previous (juce::Logger::getCurrentLogger())
{
    juce::Logger::setCurrentLogger (this);
}

AssertionCapture::~AssertionCapture()
{
    juce::Logger::setCurrentLogger (previous);
}

std::vector<juce::String> AssertionCapture::take()
{
    const std::lock_guard<std::mutex> guard (lock);
    // The kept lines are handed out and the vector is left empty in one locked step, so an
    // assertion logged from another thread lands in either this batch or the next.
    return std::exchange (assertions, {});
}

void AssertionCapture::forgetAssertionsAt (const juce::String& fileAndLine)
{
    const std::lock_guard<std::mutex> guard (lock);
    // The match is on the space followed by "file:line", so "Foo.cpp:42" drops "... in Foo.cpp:42"
    // but not "... in MyFoo.cpp:42". The text must match the file exactly as the assertion line
    // writes it.
    assertions.erase (std::remove_if (assertions.begin(), assertions.end(),
                                      [&] (const juce::String& line) { return line.endsWith (" " + fileAndLine); }),
                      assertions.end());
}

void AssertionCapture::failOnAssertions()
{
    for (const auto& line : take())
        ADD_FAILURE() << line << " (raised during this test)";
}

void AssertionCapture::logMessage (const juce::String& message)
{
    if (message.startsWith ("JUCE Assertion failure"))
    {
        const std::lock_guard<std::mutex> guard (lock);
        assertions.push_back (message);
    }

    // Runs outside the lock and for every message, so lines that are not assertions still reach
    // stderr.
    juce::Logger::outputDebugString (message);
}

} // namespace sylvane::test

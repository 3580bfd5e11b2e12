#pragma once

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

namespace sylvane::test
{

/** The longest a test waits for the effect of something it did: far longer than any machine, however busy, takes to
    show it, so that only an effect that will never come (an event lost on its way) reaches it. */
constexpr int lostEventMs = 30000;

/** Pumps JUCE's message loop (the host's run loop, which also serves a loaded plug-in's window events and, with its
    editor shown, its messages) until the condition holds or the time is up. Returns whether the condition held.
    Call on the message thread. */
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return condition();

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}

/** Runs JUCE's message loop until every message posted to it so far has been delivered: JUCE delivers them in the
    order they were posted, so a message posted now arrives after all of them. Call on the message thread. */
inline void deliverPostedMessages()
{
    auto delivered = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([delivered] { delivered->store (true); });
    pumpUntil ([&delivered] { return delivered->load(); }, lostEventMs);
}

/** Pumps JUCE's message loop until the effect shows. When it never does (after lostEventMs), the failure names the
    effect and what should have caused it. */
inline ::testing::AssertionResult awaitEffect (const juce::String& effect, const std::function<bool()>& shows,
                                               const juce::String& cause)
{
    if (pumpUntil (shows, lostEventMs))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << effect << " never showed after " << cause << " (waited "
                                         << lostEventMs / 1000 << " s)";
}

} // namespace sylvane::test

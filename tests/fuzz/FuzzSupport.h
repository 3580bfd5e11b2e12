#pragma once

// What every fuzz target shares: a temporary HOME (no run ever touches the real one), JUCE's message machinery, and
// the round trip every accepted input must survive.

#include "processor/VerbAudioProcessor.h"
#include "tests/support/TemporaryHome.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace sylvane::fuzz
{

/** Made once per process, before any JUCE code asks for the user's folders. */
inline void prepareProcess()
{
    static const bool prepared = []
    {
        if (sylvane::test::makeTemporaryHome ("sylvane-fuzz-home-").empty())
            std::abort();

        juce::MessageManager::getInstance();
        return true;
    }();

    (void) prepared;
}

/** Stops the run with a message: libFuzzer keeps the input that got here. */
[[noreturn]] inline void fail (const char* what)
{
    std::fprintf (stderr, "sylvane fuzz: %s\n", what);
    std::abort();
}

/** Whether two instances play the same. Values are stored as plain numbers, as JUCE's parameter state keeps them,
    so a position may come back a float step or two away through its range's conversions: far below anything
    audible, and not what is looked for here.
*/
inline bool playTheSame (VerbAudioProcessor& a, VerbAudioProcessor& b)
{
    for (int i = 0; i < a.getParameters().size(); ++i)
        if (std::abs (a.getParameters()[i]->getValue() - b.getParameters()[i]->getValue()) > 1.0e-6f)
            return false;

    return true;
}

/** Names what two instances play differently, for the report of a failing run. */
inline void printDifferences (VerbAudioProcessor& expected, VerbAudioProcessor& actual)
{
    for (int i = 0; i < expected.getParameters().size(); ++i)
    {
        const auto* wanted = expected.getParameters()[i];
        const auto* got = actual.getParameters()[i];

        if (std::abs (wanted->getValue() - got->getValue()) > 1.0e-6f)
            std::fprintf (stderr, "%s: %.9g, reopened %.9g\n", wanted->getName (64).toRawUTF8(),
                          static_cast<double> (wanted->getValue()), static_cast<double> (got->getValue()));
    }
}

/** Whatever the processor now holds must save, open again in another instance and play the same there, and what
    that instance saves must play the same once more.
*/
inline void expectReopensTheSame (VerbAudioProcessor& processor, VerbAudioProcessor& other)
{
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    other.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));

    if (! playTheSame (processor, other))
    {
        printDifferences (processor, other);
        fail ("the saved state plays differently when opened again");
    }

    juce::MemoryBlock again;
    other.getStateInformation (again);
    processor.setStateInformation (again.getData(), static_cast<int> (again.getSize()));

    if (! playTheSame (processor, other))
    {
        printDifferences (other, processor);
        fail ("the state saved by the reopened instance plays differently");
    }
}

} // namespace sylvane::fuzz

#pragma once

// What every fuzz target shares: a temporary HOME (no run ever touches the real one), JUCE's message machinery, and
// the round trip every accepted input must survive.

#include "processor/VerbAudioProcessor.h"

#include <juce_events/juce_events.h>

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
        std::string pattern = "/tmp/sylvane-fuzz-home-XXXXXX";

        if (::mkdtemp (pattern.data()) == nullptr)
            std::abort();

        ::setenv ("HOME", pattern.c_str(), 1);
        ::setenv ("XDG_CONFIG_HOME", (pattern + "/.config").c_str(), 1);
        ::unsetenv ("XDG_MUSIC_DIR");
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

/** What each parameter plays, in the processor's order. */
inline std::vector<float> playedValues (VerbAudioProcessor& processor)
{
    std::vector<float> values;

    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

/** Whatever the processor now holds must save, open again in another instance and play the same there, and what
    that instance saves must play the same once more. (A plain value may move by a float step on the way, through
    its range's conversions, while the position that plays stays the same; the bytes are not compared.)
*/
inline void expectReopensTheSame (VerbAudioProcessor& processor, VerbAudioProcessor& other)
{
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    other.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));

    const auto played = playedValues (processor);

    if (playedValues (other) != played)
        fail ("the saved state plays differently when opened again");

    juce::MemoryBlock again;
    other.getStateInformation (again);
    processor.setStateInformation (again.getData(), static_cast<int> (again.getSize()));

    if (playedValues (processor) != played)
        fail ("the state saved by the reopened instance plays differently");
}

} // namespace sylvane::fuzz

// The private data JUCE's VST3 wrapper keeps at the end of a host's state, as the patched wrapper reads it: only what
// the bounded check accepts reaches JUCE's binary ValueTree reader.

#include "framework/presets/BinaryValueTreeCheck.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (! tovik::isReadableBinaryValueTree (data, size))
        return 0;

    const auto tree = juce::ValueTree::readFromData (data, size);
    (void) static_cast<bool> (tree.getProperty ("Bypass", juce::var (false)));
    return 0;
}

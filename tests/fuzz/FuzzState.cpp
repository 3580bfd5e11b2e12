// A host's state for the processor. The first byte chooses the layout: bit 0 clear, the rest is XML text handed over
// as JUCE stores it (magic, length, text, zero); set, the rest goes to setStateInformation as it stands.

#include "FuzzSupport.h"

#include <cstddef>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    sylvane::fuzz::prepareProcess();
    static VerbAudioProcessor processor, other;

    if (size < 1)
        return 0;

    juce::MemoryOutputStream block;

    if ((data[0] & 1) == 0)
    {
        block.write ("VC2!", 4);
        block.writeInt (static_cast<int> (size - 1));
        block.write (data + 1, size - 1);
        block.writeByte (0);
    }
    else
    {
        block.write (data + 1, size - 1);
    }

    processor.setStateInformation (block.getData(), static_cast<int> (block.getDataSize()));
    sylvane::fuzz::expectReopensTheSame (processor, other);
    return 0;
}

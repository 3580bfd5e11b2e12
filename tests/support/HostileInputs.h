#pragma once

#include <juce_core/juce_core.h>

namespace sylvane::test
{

/** The damaged inputs kept with the tests (tests/data/hostile-inputs; its README says what each one did). */
inline juce::File hostileInput (const juce::String& name)
{
    return juce::File (SYLVANE_TEST_DATA_DIR).getChildFile ("hostile-inputs").getChildFile (name);
}

/** The XML text of a state_*.bin reproducer: its first byte is a mode byte. */
inline juce::MemoryBlock hostileStateText (const juce::String& name)
{
    juce::MemoryBlock bytes;
    hostileInput (name).loadFileAsData (bytes);

    if (bytes.getSize() == 0)
        return {};

    return juce::MemoryBlock (static_cast<const char*> (bytes.getData()) + 1, bytes.getSize() - 1);
}

/** Text in the layout JUCE's copyXmlToBinary writes: "VC2!", the little-endian length, the text, a zero byte. */
inline juce::MemoryBlock binaryXmlBlock (const void* text, size_t numBytes)
{
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt (static_cast<int> (numBytes));
    out.write (text, numBytes);
    out.writeByte (0);
    return out.getMemoryBlock();
}

inline juce::MemoryBlock binaryXmlBlock (const juce::MemoryBlock& text) { return binaryXmlBlock (text.getData(), text.getSize()); }

inline juce::MemoryBlock binaryXmlBlock (const juce::String& text)
{
    return binaryXmlBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

} // namespace sylvane::test

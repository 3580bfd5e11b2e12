#pragma once

#include <juce_core/juce_core.h>

namespace sylvane::test
{

/** The damaged inputs kept with the tests (tests/data/hostile-inputs; its README says what each one did). */
inline juce::File hostileInput (const juce::String& name)
{
    return juce::File (SYLVANE_TEST_DATA_DIR).getChildFile ("hostile-inputs").getChildFile (name);
}

/** Every damaged input to replay: those kept with the tests, and those of the folder beside the repository that
    collects new ones, when it is there. The kind of each is its name's first word (state, vst3, preset, units,
    user); a name of any other kind is tried as every kind.
*/
inline juce::Array<juce::File> allHostileInputs()
{
    juce::Array<juce::File> files;
    juce::StringArray names;

    for (const auto& folder : { juce::File (SYLVANE_TEST_DATA_DIR).getChildFile ("hostile-inputs"),
                                juce::File (SYLVANE_TEST_DATA_DIR).getChildFile ("../../../shared/hostile-inputs") })
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
            if (! file.hasFileExtension ("md") && ! names.contains (file.getFileName()))
            {
                names.add (file.getFileName());
                files.add (file);
            }

    return files;
}

inline bool isHostileInputOfKind (const juce::File& file, const char* kind)
{
    const auto name = file.getFileName();
    const bool known = name.startsWith ("state_") || name.startsWith ("vst3_") || name.startsWith ("preset_")
                       || name.startsWith ("units_") || name.startsWith ("user_settings");
    return name.startsWith (kind) || ! known;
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

/** The component state a host would hand over for a state_ or vst3_ input: byte 0 bit 0 set, the rest as it
    stands; clear, the rest is XML text, put in the layout JUCE stores it in.
*/
inline juce::MemoryBlock componentStateOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);

    if (bytes.getSize() == 0)
        return {};

    const auto* data = static_cast<const char*> (bytes.getData());

    if ((data[0] & 1) != 0)
        return juce::MemoryBlock (data + 1, bytes.getSize() - 1);

    return binaryXmlBlock (data + 1, bytes.getSize() - 1);
}

} // namespace sylvane::test

#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace tovik
{

//==============================================================================
/** The one road by which outside XML (host states, program chunks, preset files, the settings file) reaches JUCE's
    XML parser.

    JUCE's XmlDocument trusts its text: invalid UTF-8 makes it read past the end of its buffer, a processing
    instruction inside an element makes it loop for ever, numeric character references outside Unicode and
    undeclared entities lead it into code that reads past the end, and deep nesting exhausts the stack. The reader
    first checks the bytes against what the formats need and refuses the rest; a refused text is treated exactly
    like one that does not parse. Everything here is pure apart from reading the file, and safe on any thread.
*/
class XmlReader
{
public:
    /** The deepest element nesting accepted; the formats need five levels. */
    static constexpr int maximumDepth = 64;

    /** Returns why these bytes must not reach JUCE's parser, or ok. The text ends at the first zero byte. */
    [[nodiscard]] static juce::Result check (const void* data, size_t numBytes);

    /** Parses UTF-8 bytes (an optional byte-order mark is skipped); null when refused or not XML. */
    [[nodiscard]] static std::unique_ptr<juce::XmlElement> parse (const void* data, size_t numBytes);

    /** Parses a text already held as a string. */
    [[nodiscard]] static std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

    /** Reads and parses a file; null for anything but a readable regular file (a FIFO would block the read). */
    [[nodiscard]] static std::unique_ptr<juce::XmlElement> parse (const juce::File& file);

    /** Reads JUCE's binary XML block (copyXmlToBinary: magic number, little-endian length, the text, a zero) as
        juce::AudioProcessor::getXmlFromBinary would, but through the checks above.
    */
    [[nodiscard]] static std::unique_ptr<juce::XmlElement> parseBinary (const void* data, int numBytes);

    /** True for a regular file, following symbolic links. */
    [[nodiscard]] static bool isRegularFile (const juce::File& file);

private:
    XmlReader() = delete;
};

} // namespace tovik

#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <memory>

namespace tovik
{

//==============================================================================
/** The one road by which outside XML (host states, program chunks, preset files, the settings file) becomes a
    juce::XmlElement.

    JUCE's XmlDocument trusts its text: it loops, reads past its buffer or recurses without end on damaged input, and
    no check placed in front of it can know where it will think a tag ends. So outside bytes never reach it: a
    conforming parser built for untrusted input (Expat) reads them, and the element tree is built from its events.
    Expat refuses invalid UTF-8, characters XML does not allow, bad references and repeated attributes; on top of
    that the reader refuses a document type declaration (no entities, nothing read from elsewhere), nesting deeper
    than maximumDepth, more than maximumAttributes on one element, more than maximumNames different element and
    attribute names, and texts over maximumBytes. A refused text is treated exactly like one that is not XML. What
    follows the root element is not read, as JUCE did not read it.

    An attribute whose name starts with "base64:" is dropped (the rest of the document is kept): no format of ours
    writes one, and JUCE's ValueTree::fromXml would hand its value to MemoryBlock::fromBase64Encoding, which
    allocates whatever size the text claims and writes past it when the text holds more. Trees are made from
    elements by toTree, never by ValueTree::fromXml.
    Nothing here keeps state between calls, and all of it is safe on any thread.
*/
class XmlReader
{
public:
    /** The deepest element nesting accepted; the formats need four levels. */
    static constexpr int maximumDepth = 64;

    /** The most attributes one element may carry; the formats use at most four. */
    static constexpr int maximumAttributes = 256;

    /** The most different element and attribute names in one text; the formats use about a dozen. Every name
        becomes a juce::Identifier, kept in JUCE's string pool, whose sorted insertion takes time in the square of
        the count of names.
    */
    static constexpr int maximumNames = 1024;

    /** The longest text read; a state holding every setting ten thousand times stays inside it. */
    static constexpr size_t maximumBytes = 32u * 1024u * 1024u;

    /** Parses UTF-8 bytes (an optional byte-order mark is skipped); null when refused or not XML. */
    [[nodiscard]] static std::unique_ptr<juce::XmlElement> parse (const void* data, size_t numBytes);

    /** Parses a text already held as a string. */
    [[nodiscard]] static std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

    /** Reads and parses a file; null for anything but a readable regular file (a FIFO would block the read). */
    [[nodiscard]] static std::unique_ptr<juce::XmlElement> parse (const juce::File& file);

    /** Reads JUCE's binary XML block (copyXmlToBinary: magic number, little-endian length, the text, a zero) as
        juce::AudioProcessor::getXmlFromBinary would, but through the parser above.
    */
    [[nodiscard]] static std::unique_ptr<juce::XmlElement> parseBinary (const void* data, int numBytes);

    /** The tree of an element, as JUCE's ValueTree::fromXml makes it, but every attribute kept as its text (none
        decoded as binary; one whose name starts with "base64:" is left out), text elements skipped and no
        recursion. The one way from an element of outside text to a tree.
    */
    [[nodiscard]] static juce::ValueTree toTree (const juce::XmlElement& element);

    /** True for a name that starts with "base64:" in any case; JUCE's tree reader decodes the lower-case one as
        binary data. */
    [[nodiscard]] static bool isBinaryAttributeName (const juce::String& name);

    /** True for a regular file, following symbolic links. */
    [[nodiscard]] static bool isRegularFile (const juce::File& file);

    //==============================================================================
    /** Removes from every attribute value and text of the tree the characters that XML cannot carry (controls other
        than tab, line feed and carriage return, surrogates, U+FFFE, U+FFFF and anything beyond U+10FFFF). JUCE's
        writer would write them as character references that no conforming reader accepts, so a state holding one
        could be saved but never opened again. Call it on every tree before it is written.
    */
    static void makeWritable (juce::XmlElement& element);

    /** The text with the characters XML cannot carry removed; the text itself when it has none. */
    [[nodiscard]] static juce::String writableText (const juce::String& text);

private:
    XmlReader() = delete;
};

} // namespace tovik

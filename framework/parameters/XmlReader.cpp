#include "framework/parameters/XmlReader.h"

#include <expat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

namespace tovik
{

namespace
{
    bool isXmlSpace (char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    // JUCE compares the prefix exactly; any case is left out here, as no format of ours writes it in any case.
    constexpr char binaryPrefix[] = "base64:";
    constexpr size_t binaryPrefixLength = sizeof (binaryPrefix) - 1;

    bool hasBinaryPrefix (const char* name)
    {
        for (size_t i = 0; i < binaryPrefixLength; ++i)
            if (name[i] == 0 || juce::CharacterFunctions::toLowerCase (static_cast<juce::juce_wchar> (static_cast<unsigned char> (name[i])))
                                    != static_cast<juce::juce_wchar> (binaryPrefix[i]))
                return false;

        return true;
    }

    /** Builds the element tree from Expat's events, enforcing the limits Expat does not know of. */
    class TreeBuilder
    {
    public:
        TreeBuilder()
            // The encoding is fixed: the formats are UTF-8, whatever a declaration in the text may claim.
            : parser (XML_ParserCreate ("UTF-8"))
        {
            if (parser == nullptr)
                return;

            XML_SetUserData (parser, this);
            XML_SetElementHandler (parser, startElement, endElement);
            XML_SetCharacterDataHandler (parser, characterData);
            XML_SetStartDoctypeDeclHandler (parser, startDoctype);
            XML_SetParamEntityParsing (parser, XML_PARAM_ENTITY_PARSING_NEVER);
        }

        ~TreeBuilder()
        {
            if (parser != nullptr)
                XML_ParserFree (parser);
        }

        /** The root element, or null. */
        std::unique_ptr<juce::XmlElement> run (const char* text, size_t length)
        {
            if (parser == nullptr)
                return {};

            const auto status = XML_Parse (parser, text, static_cast<int> (length), XML_TRUE);

            if (refusal.isNotEmpty())
                return {};

            // The parser is stopped where the root element closes; anything else that ends it is a fault.
            if (root == nullptr || (status != XML_STATUS_OK && XML_GetErrorCode (parser) != XML_ERROR_ABORTED))
                return {};

            return std::move (root);
        }

    private:
        struct OpenElement
        {
            std::unique_ptr<juce::XmlElement> element;
            std::vector<std::unique_ptr<juce::XmlElement>> children;
            std::string text;
        };

        static TreeBuilder& self (void* userData) { return *static_cast<TreeBuilder*> (userData); }

        void refuse (const char* why)
        {
            if (refusal.isEmpty())
                refusal = why;

            XML_StopParser (parser, XML_FALSE);
        }

        // Text between elements becomes a text element, as JUCE's own reader makes it; text of white space only
        // is dropped, as JUCE drops it.
        static void flushText (OpenElement& open)
        {
            if (std::any_of (open.text.begin(), open.text.end(), [] (char c) { return ! isXmlSpace (c); }))
                open.children.push_back (std::unique_ptr<juce::XmlElement> (
                    juce::XmlElement::createTextElement (juce::String::fromUTF8 (open.text.data(), static_cast<int> (open.text.size())))));

            open.text.clear();
        }

        static void XMLCALL startElement (void* userData, const XML_Char* name, const XML_Char** attributes)
        {
            auto& builder = self (userData);

            if (builder.open.size() >= static_cast<size_t> (XmlReader::maximumDepth))
                return builder.refuse ("elements nested too deeply");

            int count = 0;

            for (auto** a = attributes; *a != nullptr; a += 2)
                if (++count > XmlReader::maximumAttributes)
                    return builder.refuse ("too many attributes");

            if (! builder.countName (name))
                return;

            for (auto** a = attributes; *a != nullptr; a += 2)
                if (! hasBinaryPrefix (a[0]) && ! builder.countName (a[0]))
                    return;

            if (! builder.open.empty())
                flushText (builder.open.back());

            auto element = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (name));

            // Expat has refused repeated names, so each one is new.
            for (auto** a = attributes; *a != nullptr; a += 2)
                if (! hasBinaryPrefix (a[0]))
                    element->setAttribute (juce::String::fromUTF8 (a[0]), juce::String::fromUTF8 (a[1]));

            builder.open.push_back ({ std::move (element), {}, {} });
        }

        static void XMLCALL endElement (void* userData, const XML_Char*)
        {
            auto& builder = self (userData);

            if (builder.open.empty())
                return;

            auto closing = std::move (builder.open.back());
            builder.open.pop_back();
            flushText (closing);

            // Prepending from the last child keeps the order and makes each link in constant time; appending would
            // walk the list each time, in the square of a hostile element's child count.
            for (auto child = closing.children.rbegin(); child != closing.children.rend(); ++child)
                closing.element->prependChildElement (child->release());

            if (! builder.open.empty())
            {
                builder.open.back().children.push_back (std::move (closing.element));
                return;
            }

            builder.root = std::move (closing.element);
            XML_StopParser (builder.parser, XML_FALSE);
        }

        static void XMLCALL characterData (void* userData, const XML_Char* text, int length)
        {
            auto& builder = self (userData);

            if (! builder.open.empty() && length > 0)
                builder.open.back().text.append (text, static_cast<size_t> (length));
        }

        // No format of ours has one; its entities could expand without end or name other files.
        static void XMLCALL startDoctype (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
        {
            self (userData).refuse ("document type declaration");
        }

        // Adds the name to those seen; false, with the text refused, when that makes too many.
        bool countName (const char* name)
        {
            if (names.insert (name).second && names.size() > static_cast<size_t> (XmlReader::maximumNames))
            {
                refuse ("too many names");
                return false;
            }

            return true;
        }

        XML_Parser parser;
        std::unordered_set<std::string> names;
        std::vector<OpenElement> open;
        std::unique_ptr<juce::XmlElement> root;
        juce::String refusal;

        JUCE_DECLARE_NON_COPYABLE (TreeBuilder)
    };

    bool canCarry (juce::juce_wchar c)
    {
        const auto u = static_cast<std::uint32_t> (c);
        return u == 0x9 || u == 0xa || u == 0xd || (u >= 0x20 && u <= 0xd7ff) || (u >= 0xe000 && u <= 0xfffd)
               || (u >= 0x10000 && u <= 0x10ffff);
    }

    size_t textLength (const char* data, size_t numBytes)
    {
        const auto* zero = static_cast<const char*> (std::memchr (data, 0, numBytes));
        return zero != nullptr ? static_cast<size_t> (zero - data) : numBytes;
    }

    /** The text up to its first zero byte, past a byte-order mark, through the parser. */
    std::unique_ptr<juce::XmlElement> read (const void* data, size_t numBytes)
    {
        if (data == nullptr)
            return {};

        auto* text = static_cast<const char*> (data);
        auto length = textLength (text, numBytes);

        if (length >= 3 && juce::CharPointer_UTF8::isByteOrderMark (text))
        {
            text += 3;
            length -= 3;
        }

        if (length == 0 || length > XmlReader::maximumBytes)
            return {};

        return TreeBuilder().run (text, length);
    }
} // namespace

//==============================================================================
std::unique_ptr<juce::XmlElement> XmlReader::parse (const void* data, size_t numBytes) { return read (data, numBytes); }

std::unique_ptr<juce::XmlElement> XmlReader::parse (const juce::String& text)
{
    const auto* utf8 = text.toRawUTF8();
    return parse (utf8, std::strlen (utf8));
}

std::unique_ptr<juce::XmlElement> XmlReader::parse (const juce::File& file)
{
    if (! isRegularFile (file))
        return {};

    juce::FileInputStream in (file);

    if (in.failedToOpen())
        return {};

    // A byte-order mark and one byte more than is read: a longer file is refused without being read whole.
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, static_cast<juce::pointer_sized_int> (maximumBytes + 4));
    return parse (bytes.getData(), bytes.getSize());
}

std::unique_ptr<juce::XmlElement> XmlReader::parseBinary (const void* data, int numBytes)
{
    constexpr std::uint32_t magic = 0x21324356;

    if (data == nullptr || numBytes <= 8)
        return {};

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != magic)
        return {};

    const auto storedLength = juce::ByteOrder::littleEndianInt (bytes + 4);

    if (storedLength == 0 || storedLength > static_cast<std::uint32_t> (std::numeric_limits<int>::max()))
        return {};

    const auto length = juce::jmin (numBytes - 8, static_cast<int> (storedLength));
    return parse (bytes + 8, static_cast<size_t> (length));
}

juce::ValueTree XmlReader::toTree (const juce::XmlElement& root)
{
    // JUCE makes no tree of a text element, and an Identifier of no name is a fault.
    if (root.isTextElement() || root.getTagName().isEmpty())
        return {};

    // Each element paired with the tree made for it; children are made when their parent is taken from the stack.
    juce::ValueTree tree (root.getTagName());
    std::vector<std::pair<const juce::XmlElement*, juce::ValueTree>> pending { { &root, tree } };

    while (! pending.empty())
    {
        auto [element, node] = pending.back();
        pending.pop_back();

        for (int i = 0; i < element->getNumAttributes(); ++i)
        {
            const auto& name = element->getAttributeName (i);

            if (name.isNotEmpty() && ! isBinaryAttributeName (name))
                node.setProperty (name, element->getAttributeValue (i), nullptr);
        }

        for (auto* child : element->getChildIterator())
        {
            if (child->isTextElement() || child->getTagName().isEmpty())
                continue;

            juce::ValueTree childTree (child->getTagName());
            node.appendChild (childTree, nullptr);
            pending.emplace_back (child, childTree);
        }
    }

    return tree;
}

bool XmlReader::isBinaryAttributeName (const juce::String& name)
{
    return hasBinaryPrefix (name.toRawUTF8());
}

bool XmlReader::isRegularFile (const juce::File& file)
{
    std::error_code error;
    return file != juce::File() && std::filesystem::is_regular_file (file.getFullPathName().toStdString(), error);
}

//==============================================================================
juce::String XmlReader::writableText (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (! p.isEmpty() && canCarry (*p))
        ++p;

    if (p.isEmpty())
        return text;

    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8());

    for (auto q = text.getCharPointer(); ! q.isEmpty();)
        if (const auto c = q.getAndAdvance(); canCarry (c))
            result += juce::String::charToString (c);

    return result;
}

void XmlReader::makeWritable (juce::XmlElement& root)
{
    // Without recursion: a tree made in code has no depth limit.
    std::vector<juce::XmlElement*> pending { &root };

    while (! pending.empty())
    {
        auto* element = pending.back();
        pending.pop_back();

        if (element->isTextElement())
        {
            element->setText (writableText (element->getText()));
            continue;
        }

        for (int i = 0; i < element->getNumAttributes(); ++i)
        {
            const auto& value = element->getAttributeValue (i);
            auto writable = writableText (value);

            if (writable != value)
                element->setAttribute (element->getAttributeName (i), writable);
        }

        for (auto* child : element->getChildIterator())
            pending.push_back (child);
    }
}

} // namespace tovik

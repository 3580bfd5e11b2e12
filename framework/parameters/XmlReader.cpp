#include "framework/parameters/XmlReader.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>

namespace tovik
{

namespace
{
    constexpr auto npos = static_cast<size_t> (-1);

    // Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no lead byte without all its
    // continuation bytes. JUCE's string code skips continuation bytes on the lead byte's word alone, which is how a
    // truncated sequence at the end takes it past the terminator.
    bool isValidUtf8 (const unsigned char* s, size_t n)
    {
        size_t i = 0;

        while (i < n)
        {
            const auto lead = s[i];

            if (lead < 0x80)
            {
                ++i;
                continue;
            }

            size_t extra = 0;
            std::uint32_t codePoint = 0, smallest = 0;

            if (lead >= 0xc2 && lead <= 0xdf)
            {
                extra = 1;
                codePoint = lead & 0x1fu;
                smallest = 0x80;
            }
            else if (lead >= 0xe0 && lead <= 0xef)
            {
                extra = 2;
                codePoint = lead & 0x0fu;
                smallest = 0x800;
            }
            else if (lead >= 0xf0 && lead <= 0xf4)
            {
                extra = 3;
                codePoint = lead & 0x07u;
                smallest = 0x10000;
            }
            else
            {
                return false;
            }

            if (n - i <= extra)
                return false;

            for (size_t k = 1; k <= extra; ++k)
            {
                const auto next = s[i + k];

                if ((next & 0xc0) != 0x80)
                    return false;

                codePoint = (codePoint << 6) | (next & 0x3fu);
            }

            if (codePoint < smallest || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
                return false;

            i += extra + 1;
        }

        return true;
    }

    class Scanner
    {
    public:
        Scanner (const char* text, size_t size) : s (text), n (size) {}

        juce::Result run()
        {
            size_t i = 0;

            // The prolog: JUCE skips the declaration, comments and processing instructions before the root element.
            for (;;)
            {
                while (i < n && isAsciiSpace (s[i]))
                    ++i;

                if (startsWith (i, "<!--"))
                {
                    if (! skipSection (i, "<!--", "-->"))
                        return juce::Result::fail ("unterminated comment");

                    continue;
                }

                if (startsWith (i, "<?"))
                {
                    if (! skipSection (i, "<?", "?>"))
                        return juce::Result::fail ("unterminated processing instruction");

                    continue;
                }

                // Its entity machinery reads further files and can recurse without end; no format of ours has one.
                if (startsWithIgnoringCase (i, "<!DOCTYPE"))
                    return juce::Result::fail ("document type declaration");

                break;
            }

            int depth = 0;

            while (i < n)
            {
                const auto c = s[i];

                if (c == '&')
                {
                    auto result = checkReference (i, n);

                    if (result.failed())
                        return result;

                    continue;
                }

                if (c != '<')
                {
                    ++i;
                    continue;
                }

                if (startsWith (i, "<!--"))
                {
                    if (! skipSection (i, "<!--", "-->"))
                        return juce::Result::fail ("unterminated comment");

                    continue;
                }

                if (startsWith (i, "<![CDATA["))
                {
                    if (! skipSection (i, "<![CDATA[", "]]>"))
                        return juce::Result::fail ("unterminated CDATA section");

                    continue;
                }

                // Inside an element JUCE's reader steps back over a processing instruction and reads it again for
                // ever when text follows it.
                if (startsWith (i, "<?"))
                    return juce::Result::fail ("processing instruction inside the document");

                if (startsWith (i, "</"))
                {
                    depth = juce::jmax (0, depth - 1);
                    const auto end = find (i + 2, ">");
                    i = end == npos ? n : end + 1;
                    continue;
                }

                // A start tag: its name, attributes with quoted values, then ">" or "/>".
                if (++depth > XmlReader::maximumDepth)
                    return juce::Result::fail ("elements nested too deeply");

                ++i;

                while (i < n)
                {
                    const auto t = s[i];

                    if (t == '"' || t == '\'')
                    {
                        const auto end = findChar (i + 1, t);

                        if (end == npos)
                            return juce::Result::fail ("unterminated attribute value");

                        for (auto k = i + 1; k < end;)
                        {
                            if (s[k] != '&')
                            {
                                ++k;
                                continue;
                            }

                            auto result = checkReference (k, end);

                            if (result.failed())
                                return result;
                        }

                        i = end + 1;
                        continue;
                    }

                    if (t == '/' && i + 1 < n && s[i + 1] == '>')
                    {
                        depth = juce::jmax (0, depth - 1);
                        i += 2;
                        break;
                    }

                    if (t == '>')
                    {
                        ++i;
                        break;
                    }

                    if (t == '<')
                        break;

                    ++i;
                }
            }

            return juce::Result::ok();
        }

    private:
        static bool isAsciiSpace (char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

        static int digitValue (char c, bool hex)
        {
            if (c >= '0' && c <= '9')
                return c - '0';

            if (hex && c >= 'a' && c <= 'f')
                return c - 'a' + 10;

            if (hex && c >= 'A' && c <= 'F')
                return c - 'A' + 10;

            return -1;
        }

        bool startsWith (size_t i, const char* literal) const
        {
            const auto length = std::strlen (literal);
            return i <= n && n - i >= length && std::memcmp (s + i, literal, length) == 0;
        }

        bool startsWithIgnoringCase (size_t i, const char* literal) const
        {
            const auto length = std::strlen (literal);

            if (i > n || n - i < length)
                return false;

            for (size_t k = 0; k < length; ++k)
                if (juce::CharacterFunctions::toUpperCase (static_cast<juce::juce_wchar> (s[i + k]))
                    != juce::CharacterFunctions::toUpperCase (static_cast<juce::juce_wchar> (literal[k])))
                    return false;

            return true;
        }

        size_t find (size_t from, const char* literal) const
        {
            for (auto i = from; i < n; ++i)
                if (startsWith (i, literal))
                    return i;

            return npos;
        }

        // Moves i past the section that opens at i; false where it never closes.
        bool skipSection (size_t& i, const char* open, const char* close) const
        {
            const auto end = find (i + std::strlen (open), close);

            if (end == npos)
                return false;

            i = end + std::strlen (close);
            return true;
        }

        size_t findChar (size_t from, char c) const
        {
            for (auto i = from; i < n; ++i)
                if (s[i] == c)
                    return i;

            return npos;
        }

        // A reference must be one of the five predefined entities or a numeric reference to a character that
        // Unicode has. Anything else sends JUCE's reader looking for a ';' or past the end of its text.
        juce::Result checkReference (size_t& i, size_t limit) const
        {
            auto k = i + 1;

            if (k < limit && s[k] == '#')
            {
                ++k;
                const bool hex = k < limit && (s[k] == 'x' || s[k] == 'X');

                if (hex)
                    ++k;

                const auto firstDigit = k;
                std::uint64_t value = 0;

                for (; k < limit; ++k)
                {
                    const auto digit = digitValue (s[k], hex);

                    if (digit < 0)
                        break;

                    if (k - firstDigit >= (hex ? 8u : 12u))
                        return juce::Result::fail ("character reference too long");

                    value = value * (hex ? 16u : 10u) + static_cast<std::uint64_t> (digit);
                }

                if (k == firstDigit || k >= limit || s[k] != ';')
                    return juce::Result::fail ("unterminated character reference");

                if (value == 0 || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
                    return juce::Result::fail ("character reference to no character");

                i = k + 1;
                return juce::Result::ok();
            }

            for (const auto* name : { "amp;", "lt;", "gt;", "quot;", "apos;" })
            {
                const auto length = std::strlen (name);

                if (k <= limit && limit - k >= length && startsWithIgnoringCase (k, name))
                {
                    i = k + length;
                    return juce::Result::ok();
                }
            }

            return juce::Result::fail ("unknown entity");
        }

        const char* s;
        size_t n;
    };

    size_t textLength (const char* data, size_t numBytes)
    {
        const auto* zero = static_cast<const char*> (std::memchr (data, 0, numBytes));
        return zero != nullptr ? static_cast<size_t> (zero - data) : numBytes;
    }
} // namespace

//==============================================================================
juce::Result XmlReader::check (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0)
        return juce::Result::fail ("no text");

    const auto* text = static_cast<const char*> (data);
    const auto length = textLength (text, numBytes);

    if (! isValidUtf8 (reinterpret_cast<const unsigned char*> (text), length))
        return juce::Result::fail ("invalid UTF-8");

    return Scanner (text, length).run();
}

std::unique_ptr<juce::XmlElement> XmlReader::parse (const void* data, size_t numBytes)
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

    if (length == 0 || check (text, length).failed())
        return {};

    juce::XmlDocument document (juce::String::fromUTF8 (text, static_cast<int> (length)));
    return document.getDocumentElement();
}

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

    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes);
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

bool XmlReader::isRegularFile (const juce::File& file)
{
    std::error_code error;
    return file != juce::File() && std::filesystem::is_regular_file (file.getFullPathName().toStdString(), error);
}

} // namespace tovik

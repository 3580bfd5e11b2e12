#include "framework/parameters/XmlReader.h"
#include "support/HostileInputs.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <string>

using sylvane::test::binaryXmlBlock;
using sylvane::test::hostileInput;
using sylvane::test::hostileStateText;
using tovik::XmlReader;

namespace
{
juce::Result checkText (const std::string& text) { return XmlReader::check (text.data(), text.size()); }

std::string nested (int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n";
} // namespace

// Each text would hang JUCE's XML reader, take it past the end of its buffer or into its entity machinery.
TEST (XmlReader, RefusesWhatWouldTripJucesReader)
{
    const struct
    {
        const char* what;
        std::string text;
    } cases[] {
        // Invalid UTF-8: a lead byte claims continuation bytes that are not there.
        { "lone byte 0xff at the end", "<?<?xml versioo=x\"\xff" },
        { "lead byte of three at the end", "<a v=\"\xe2\x82" },
        { "invalid byte in a value", "<a v=\"0.2\x93" "5\"/>" },
        { "continuation byte alone", "<a>\x80</a>" },
        { "overlong form", "<a>\xc0\xaf</a>" },
        { "surrogate", "<a>\xed\xa0\x80</a>" },
        { "beyond U+10FFFF", "<a>\xf4\x90\x80\x80</a>" },
        // A processing instruction inside an element followed by text: JUCE's reader steps back onto it for ever.
        { "processing instruction then text", "<a><?p?>text</a>" },
        { "the hang reproducer's shape", "\r\n\r\n<Syte>\r\n <?xml v18\"?>\r=\"P" },
        { "after a comment", "<a> <!-- c --> <?p x?> t</a>" },
        { "deeper down", "<a><b><c><?p?>x</c></b></a>" },
        { "even followed by an element", "<a><?p?><b/></a>" },
        { "unterminated in the prolog", "<?xml version=\"1.0\"" },
        // References JUCE would follow past the end or into undeclared entities.
        { "hex reference at the end", "<a v=\"&#x" },
        { "hex reference without digits", "<a v=\"&#x;\"/>" },
        { "decimal reference without end", "<a>&#12</a>" },
        { "reference to U+0000", "<a>&#0;</a>" },
        { "reference to a surrogate", "<a>&#xD800;</a>" },
        { "reference beyond Unicode", "<a v=\"&#x110000;\"/>" },
        { "overlong hex reference", "<a>&#x000000041;</a>" },
        { "undeclared entity", "<a>&nbsp;</a>" },
        { "bare ampersand", "<a v=\"A & B\"/>" },
        { "document type declaration", "<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>" },
        { "unterminated value", "<a v=\"x/>" },
        { "unterminated comment", "<a><!-- x</a>" },
        { "nesting deeper than any format", nested (XmlReader::maximumDepth + 1) },
    };

    for (const auto& c : cases)
    {
        EXPECT_TRUE (checkText (c.text).failed()) << c.what;
        EXPECT_EQ (XmlReader::parse (c.text.data(), c.text.size()), nullptr) << c.what;
    }
}

TEST (XmlReader, AcceptsWhatTheFormatsAndJucesWriterProduce)
{
    const struct
    {
        const char* what;
        std::string text;
    } cases[] {
        { "a written state", header + "<SylvaneState program=\"3\"><SylvanePreset version=\"1.0\" name=\"A &amp; B &lt;1&gt; &quot;q&quot; &apos;\"/></SylvaneState>" },
        { "processing instructions and comments before the root", "<?xml version=\"1.0\"?><!-- saved --><?app x?>\n<a/>" },
        { "comments and CDATA inside", "<a><!-- <?not one?> --><![CDATA[<?nor this?> & <]]>text</a>" },
        { "character references", "<a v=\"&#233;&#xE9;&#9;&#x1F600;\">&#1;</a>" },
        { "names beyond ASCII", "<a name=\"Hall\xe2\x80\xa6 Long \xc3\xa9\xf0\x9f\x8e\xb5\"/>" },
        { "a slash and a bracket in a value", "<a v=\"x/>y\" w='it&apos;s'/>" },
        { "byte-order mark", "\xef\xbb\xbf<a/>" },
        { "nesting as deep as allowed", nested (XmlReader::maximumDepth) },
        { "junk after the root", "<a/>\n\x01 trailing" },
    };

    for (const auto& c : cases)
    {
        const auto* text = c.text.data();
        auto size = c.text.size();

        // The checker sees the text after the byte-order mark, as the parser hands it on.
        if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (text))
        {
            text += 3;
            size -= 3;
        }

        EXPECT_TRUE (XmlReader::check (text, size).wasOk()) << c.what << ": " << XmlReader::check (text, size).getErrorMessage();
        EXPECT_NE (XmlReader::parse (c.text.data(), c.text.size()), nullptr) << c.what;
    }

    const std::string decoded ("<a v=\"&#233;&amp;\">&lt;x&gt;</a>");
    const auto element = XmlReader::parse (decoded.data(), decoded.size());
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("v"), juce::String (juce::CharPointer_UTF8 ("\xc3\xa9&")));
    EXPECT_EQ (element->getAllSubText(), "<x>");
}

TEST (XmlReader, TheTextEndsAtTheFirstZeroByte)
{
    const std::string text ("<a/>\0\xff\xfe", 7);
    EXPECT_TRUE (XmlReader::check (text.data(), text.size()).wasOk());
    EXPECT_NE (XmlReader::parse (text.data(), text.size()), nullptr);
}

TEST (XmlReader, ReadsJucesBinaryLayoutAsJuceDoes)
{
    const juce::String text ("<a v=\"1\"/>");
    const auto block = binaryXmlBlock (text);

    const auto ours = XmlReader::parseBinary (block.getData(), static_cast<int> (block.getSize()));
    const auto juces = juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
    ASSERT_NE (ours, nullptr);
    ASSERT_NE (juces, nullptr);
    EXPECT_TRUE (ours->isEquivalentTo (juces.get(), false));

    // A stored length beyond the block reads what there is; no magic, a length of 0 or too short a block: nothing.
    auto longer = block;
    const juce::uint32 huge = 0x10000000;
    longer.copyFrom (&huge, 4, 4);
    EXPECT_NE (XmlReader::parseBinary (longer.getData(), static_cast<int> (longer.getSize())), nullptr);

    auto negative = block;
    const juce::uint32 beyondInt = 0x80000001;
    negative.copyFrom (&beyondInt, 4, 4);
    EXPECT_EQ (XmlReader::parseBinary (negative.getData(), static_cast<int> (negative.getSize())), nullptr);

    auto zeroLength = block;
    const juce::uint32 zero = 0;
    zeroLength.copyFrom (&zero, 4, 4);
    EXPECT_EQ (XmlReader::parseBinary (zeroLength.getData(), static_cast<int> (zeroLength.getSize())), nullptr);

    auto wrongMagic = block;
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    EXPECT_EQ (XmlReader::parseBinary (wrongMagic.getData(), static_cast<int> (wrongMagic.getSize())), nullptr);

    EXPECT_EQ (XmlReader::parseBinary (block.getData(), 8), nullptr);
    EXPECT_EQ (XmlReader::parseBinary (nullptr, 100), nullptr);
}

TEST (XmlReader, RefusesEveryReproducerThatTripsJuce)
{
    for (const auto* name : { "state_hang_min.bin", "state_xml_oob_read_1.bin", "state_invalid_utf8_mix_value.bin" })
    {
        const auto text = hostileStateText (name);
        ASSERT_GT (text.getSize(), 0u) << name;
        EXPECT_TRUE (XmlReader::check (text.getData(), text.getSize()).failed()) << name;

        const auto block = binaryXmlBlock (text);
        EXPECT_EQ (XmlReader::parseBinary (block.getData(), static_cast<int> (block.getSize())), nullptr) << name;
    }

    for (const auto* name : { "preset_invalid_utf8_mix_value.vltn", "user_settings_xml_oob_read.settings" })
    {
        ASSERT_TRUE (hostileInput (name).existsAsFile()) << name;
        EXPECT_EQ (XmlReader::parse (hostileInput (name)), nullptr) << name;
    }

    // Well-formed, so the reader lets it through: what it does to the parameters is the parameter state's affair.
    const auto duplicate = hostileStateText ("state_duplicate_value_attribute.bin");
    EXPECT_TRUE (XmlReader::check (duplicate.getData(), duplicate.getSize()).wasOk());
}

TEST (XmlReader, ReadsOnlyRegularFiles)
{
    const auto folder = juce::File::createTempFile ("xml-reader");
    ASSERT_TRUE (folder.createDirectory());

    const auto file = folder.getChildFile ("a.xml");
    ASSERT_TRUE (file.replaceWithText ("<a/>"));
    EXPECT_NE (XmlReader::parse (file), nullptr);
    EXPECT_EQ (XmlReader::parse (folder), nullptr);
    EXPECT_EQ (XmlReader::parse (folder.getChildFile ("missing.xml")), nullptr);
    EXPECT_EQ (XmlReader::parse (juce::File()), nullptr);

    const auto link = folder.getChildFile ("link.xml");
    ASSERT_TRUE (file.createSymbolicLink (link, true));
    EXPECT_NE (XmlReader::parse (link), nullptr) << "a link to a regular file is read";

    folder.deleteRecursively();
}

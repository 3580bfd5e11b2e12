#include "framework/parameters/XmlReader.h"
#include "support/HostileInputs.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using sylvane::test::binaryXmlBlock;
using sylvane::test::hostileInput;
using sylvane::test::hostileStateText;
using tovik::XmlReader;

namespace
{
bool readable (const std::string& text) { return XmlReader::parse (text.data(), text.size()) != nullptr; }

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

// Each text hung JUCE's XML reader, took it past the end of its buffer or into its entity machinery, or is not
// well-formed XML. None of it may become a tree.
TEST (XmlReader, RefusesTextThatIsNotWellFormed)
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
        { "a control character", "<a>\x01</a>" },
        // Start tags that JUCE's reader gave up on halfway, reading the rest as content.
        { "a bare equals sign in a start tag", "<a =\"x\"><?p?>t</a>" },
        { "a quote with no attribute name", "<a \"x\"><?p?>t</a>" },
        { "an ampersand in a start tag", "<a & b=\"1\"/>" },
        { "the hang reproducer's shape", "\r\n\r\n<Syte>\r\n <?xml v18\"?>\r=\"P" },
        { "a reference cut short in a tag", "<y><A&#x" },
        { "unterminated in the prolog", "<?xml version=\"1.0\"" },
        { "repeated attribute", "<PARAM id=\"unknown\" id=\"mix\" value=\"1.0\"/>" },
        { "repeated value", "<PARAM id=\"mix\" value=\"0.9\" value=\"0.25\"/>" },
        // References JUCE would follow past the end or into undeclared entities.
        { "hex reference at the end", "<a v=\"&#x" },
        { "hex reference without digits", "<a v=\"&#x;\"/>" },
        { "decimal reference without end", "<a>&#12</a>" },
        { "reference to U+0000", "<a>&#0;</a>" },
        { "reference to a control character", "<a v=\"&#1;\"/>" },
        { "reference to a surrogate", "<a>&#xD800;</a>" },
        { "reference beyond Unicode", "<a v=\"&#x110000;\"/>" },
        { "reference beyond Unicode, decimal", "<a v=\"&#1114112;\"/>" },
        { "undeclared entity", "<a>&nbsp;</a>" },
        { "bare ampersand", "<a v=\"A & B\"/>" },
        { "document type declaration", "<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>" },
        { "document type without entities", "<!DOCTYPE a><a/>" },
        { "unterminated value", "<a v=\"x/>" },
        { "unterminated comment", "<a><!-- x</a>" },
        { "unclosed element", "<a><b></a>" },
        { "no element", "  <!-- only a comment -->" },
        { "nesting deeper than any format", nested (XmlReader::maximumDepth + 1) },
        { "more attributes than any format", "<a " + [] { std::string t; for (int i = 0; i <= XmlReader::maximumAttributes; ++i) t += "a" + std::to_string (i) + "=\"\" "; return t; }() + "/>" },
    };

    for (const auto& c : cases)
    {
        EXPECT_FALSE (readable (c.text)) << c.what;
        EXPECT_EQ (XmlReader::parse (c.text.data(), c.text.size()), nullptr) << c.what;
    }

    const std::string tooLong = "<a>" + std::string (XmlReader::maximumBytes, ' ') + "</a>";
    EXPECT_EQ (XmlReader::parse (tooLong.data(), tooLong.size()), nullptr);
}

// The tree is the one JUCE's own reader builds from good text: elements, attributes in order, text elements.
TEST (XmlReader, BuildsTheTreeJuceWouldFromGoodText)
{
    // JUCE's reader is given the same document without what it cannot read (it loops on a processing instruction
    // followed by text inside an element).
    const struct
    {
        const char* what;
        std::string text, forJuce;
    } cases[] {
        { "a written state", header + "<SylvaneState program=\"3\"><SylvanePreset version=\"1.0\" name=\"A &amp; B &lt;1&gt; &quot;q&quot; &apos;\"><Parameters><PARAM id=\"mix\" value=\"0.25\"/><PARAM id=\"fb\" value=\"0.5\"/></Parameters></SylvanePreset></SylvaneState>", {} },
        { "processing instructions and comments before the root", "<?xml version=\"1.0\"?><!-- saved --><?app x?>\n<a/>", {} },
        { "processing instructions inside", "<a><?p?>text<b><?q x?></b> <?r?><c/></a>", "<a>text<b></b> <c/></a>" },
        { "comments and CDATA inside", "<a><!-- <?not one?> --><![CDATA[<?nor this?> & <]]>text</a>", {} },
        { "text between elements", "<a>one<b>two</b> three <c/>\n</a>", {} },
        { "character references", "<a v=\"&#233;&#xE9;&#9;&#x1F600;\">&#10;x</a>", {} },
        { "names beyond ASCII", "<a name=\"Hall\xe2\x80\xa6 Long \xc3\xa9\xf0\x9f\x8e\xb5\"/>", {} },
        { "a slash and a bracket in a value", "<a v=\"x/>y\" w='it&apos;s'/>", {} },
        { "many children in order", "<a>" + [] { std::string t; for (int i = 0; i < 300; ++i) t += "<b i=\"" + std::to_string (i) + "\"/>"; return t; }() + "</a>", {} },
        { "nesting as deep as allowed", nested (XmlReader::maximumDepth), {} },
    };

    for (const auto& c : cases)
    {
        EXPECT_TRUE (readable (c.text)) << c.what;
        const auto ours = XmlReader::parse (c.text.data(), c.text.size());
        const auto& forJuce = c.forJuce.empty() ? c.text : c.forJuce;
        const auto juces = juce::parseXML (juce::String::fromUTF8 (forJuce.data(), static_cast<int> (forJuce.size())));
        ASSERT_NE (ours, nullptr) << c.what;
        ASSERT_NE (juces, nullptr) << c.what;
        EXPECT_EQ (ours->toString(), juces->toString()) << c.what;
    }

    // Leading zeros of a reference, which JUCE's reader gets wrong.
    const std::string decoded ("<a v=\"&#233;&amp;&#x000000041;\">&lt;x&gt;</a>");
    const auto element = XmlReader::parse (decoded.data(), decoded.size());
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("v"), juce::String (juce::CharPointer_UTF8 ("\xc3\xa9&A")));
    EXPECT_EQ (element->getAllSubText(), "<x>");
}

TEST (XmlReader, ReadsUpToTheRootsEndAsJuceDid)
{
    for (const std::string& text : { std::string ("\xef\xbb\xbf<a/>"), std::string ("<a/>\n\x01 trailing"), std::string ("<a/><b/>"),
                                    std::string ("<a/>\0\xff\xfe", 7) })
    {
        EXPECT_TRUE (readable (text)) << text;
        const auto element = XmlReader::parse (text.data(), text.size());
        ASSERT_NE (element, nullptr) << text;
        EXPECT_TRUE (element->hasTagName ("a"));
    }
}

// JUCE writes characters that XML cannot carry as references no conforming reader takes back: a state holding one
// would be saved and never opened again.
TEST (XmlReader, WhatIsMadeWritableReadsBack)
{
    const juce::juce_wchar unwritable[] { 0x1, 0x8, 0x1f, 0xd800, 0xdfff, 0xfffe, 0xffff, 0x110000 };
    juce::String dirty ("A");

    for (const auto c : unwritable)
        dirty += juce::String::charToString (c) + "b";

    const juce::String clean ("A\tb\nc\r\xc3\xa9 \xf0\x9f\x8e\xb5 <&>\"'");
    EXPECT_EQ (XmlReader::writableText (dirty), "Abbbbbbbb");
    EXPECT_EQ (XmlReader::writableText (clean), clean);

    juce::XmlElement root ("SylvaneState");
    root.setAttribute ("name", dirty);
    auto* child = root.createNewChildElement ("PARAM");
    child->setAttribute ("id", dirty);
    child->setAttribute ("value", clean);
    child->addTextElement (dirty);

    XmlReader::makeWritable (root);
    const auto text = root.toString();
    const auto back = XmlReader::parse (text);
    ASSERT_NE (back, nullptr) << text;
    EXPECT_EQ (back->getStringAttribute ("name"), "Abbbbbbbb");
    EXPECT_EQ (back->getChildByName ("PARAM")->getStringAttribute ("id"), "Abbbbbbbb");
    EXPECT_EQ (back->getChildByName ("PARAM")->getStringAttribute ("value"), clean);
    EXPECT_EQ (back->getChildByName ("PARAM")->getAllSubText(), "Abbbbbbbb");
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

TEST (XmlReader, RefusesEveryXmlReproducer)
{
    for (const auto* name : { "state_hang_min.bin", "state_xml_oob_read_1.bin", "state_invalid_utf8_mix_value.bin",
                              "state_duplicate_value_attribute.bin", "state_xml_hang_pi_after_broken_start_tag.bin",
                              "state_duplicate_id_attribute_mix_saved_differs_from_played.bin" })
    {
        const auto text = hostileStateText (name);
        ASSERT_GT (text.getSize(), 0u) << name;
        EXPECT_EQ (XmlReader::parse (text.getData(), text.getSize()), nullptr) << name;

        const auto block = binaryXmlBlock (text);
        EXPECT_EQ (XmlReader::parseBinary (block.getData(), static_cast<int> (block.getSize())), nullptr) << name;
    }

    for (const auto* name : { "preset_invalid_utf8_mix_value.vltn", "user_settings_xml_oob_read.settings" })
    {
        ASSERT_TRUE (hostileInput (name).existsAsFile()) << name;
        EXPECT_EQ (XmlReader::parse (hostileInput (name)), nullptr) << name;
    }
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

// JUCE's tree reader decodes an attribute named "base64:..." as binary data, sizing its buffer from the digits
// before the first dot and writing every digit after it, whatever that size. No format of ours writes one: the
// attribute is left out, and the rest of the element stays.
TEST (XmlReader, LeavesOutAttributesJuceWouldDecodeAsBinary)
{
    for (const std::string value : { "-1.", "3000000000.", "-2147483648.", "99999999999999999999.", "0.AAAAAAAAAAAAAAAAAAAAAAAA",
                                     "1.AAAAAAAAAAAAAAAAAAAAAAAA", "12.AAAA", "no dot", "" })
    {
        for (const std::string name : { "base64:x", "base64:value", "base64:id", "BASE64:x", "Base64:value", "base64:" })
        {
            const auto text = "<PARAM id=\"mix\" " + name + "=\"" + value + "\" value=\"0.25\"><Inner " + name + "=\"" + value + "\"/></PARAM>";
            const auto what = name + "=" + value;
            const auto element = XmlReader::parse (text.data(), text.size());
            ASSERT_NE (element, nullptr) << what;
            EXPECT_EQ (element->getNumAttributes(), 2) << what;
            EXPECT_EQ (element->getStringAttribute ("id"), "mix") << what;
            EXPECT_EQ (element->getStringAttribute ("value"), "0.25") << what;
            ASSERT_NE (element->getChildByName ("Inner"), nullptr) << what;
            EXPECT_EQ (element->getChildByName ("Inner")->getNumAttributes(), 0) << what;

            // A tree of the element, even of one made in code with such an attribute, holds text only.
            element->setAttribute (juce::String (name), juce::String (value));
            const auto tree = XmlReader::toTree (*element);
            ASSERT_TRUE (tree.hasType ("PARAM")) << what;
            EXPECT_EQ (tree.getNumProperties(), 2) << what;
            EXPECT_EQ (tree.getProperty ("value").toString(), "0.25") << what;
            EXPECT_TRUE (tree.getProperty ("value").isString()) << what;
            EXPECT_EQ (tree.getChild (0).getNumProperties(), 0) << what;
        }
    }
}

// The tree of an element is JUCE's for the formats' own content; text elements, which JUCE asserts on, are skipped.
TEST (XmlReader, MakesTheTreeJuceWouldOfGoodText)
{
    const std::string texts[] {
        "<SylvaneState><SylvanePreset version=\"1.0\" name=\"A &amp; B\" source=\"user\"><Parameters><PARAM id=\"mix\" value=\"0.25\"/><PARAM id=\"fb\" value=\"-0.5\"/></Parameters></SylvanePreset><SylvaneSettings><Setting id=\"width\" value=\"900\"/></SylvaneSettings></SylvaneState>",
        nested (XmlReader::maximumDepth),
        "<a x=\"1\"><b y=\"\"/><c><d z=\"caf\xc3\xa9\"/></c><e/></a>",
    };

    for (const auto& text : texts)
    {
        const auto element = XmlReader::parse (text.data(), text.size());
        ASSERT_NE (element, nullptr) << text;
        EXPECT_TRUE (XmlReader::toTree (*element).isEquivalentTo (juce::ValueTree::fromXml (*element))) << text;
    }

    const std::string withText ("<a>one<b>two</b> three<c v=\"1\"/></a>");
    const auto element = XmlReader::parse (withText.data(), withText.size());
    ASSERT_NE (element, nullptr);
    const auto tree = XmlReader::toTree (*element);
    ASSERT_EQ (tree.getNumChildren(), 2);
    EXPECT_TRUE (tree.getChild (0).hasType ("b"));
    EXPECT_EQ (tree.getChild (0).getNumChildren(), 0);
    EXPECT_EQ (tree.getChild (1).getProperty ("v").toString(), "1");
    const std::unique_ptr<juce::XmlElement> text (juce::XmlElement::createTextElement ("t"));
    EXPECT_FALSE (XmlReader::toTree (*text).isValid());
}

// Every element and attribute name becomes one of JUCE's pooled names, which are kept sorted by insertion; a text
// with millions of different names would take hours. The formats use about a dozen.
TEST (XmlReader, RefusesMoreDifferentNamesThanAllowed)
{
    // The root, its attribute and count - 2 different elements.
    const auto withNames = [] (int count)
    {
        std::string text ("<r a=\"1\">");

        for (int i = 2; i < count; ++i)
            text += "<e" + std::to_string (i) + "/>";

        return text + "</r>";
    };

    EXPECT_TRUE (readable (withNames (XmlReader::maximumNames)));
    EXPECT_FALSE (readable (withNames (XmlReader::maximumNames + 1)));

    // Repeating the same names is no limit: tens of thousands of entries of one kind still read.
    std::string repeated ("<r>");
    for (int i = 0; i < 20000; ++i)
        repeated += "<PARAM id=\"mix\" value=\"1\"/>";
    EXPECT_TRUE (readable (repeated + "</r>"));
}

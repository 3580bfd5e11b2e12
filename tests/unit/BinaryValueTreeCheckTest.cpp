// JUCE's VST3 wrapper reads its private data from a host's state with JUCE's binary ValueTree reader, which trusts
// every count and nesting it finds; only what the bounded check accepts may reach it.

#include "framework/presets/BinaryValueTreeCheck.h"
#include "support/HostileInputs.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using tovik::isReadableBinaryValueTree;

namespace
{
/** The bytes of a literal, zeros inside included. */
template <size_t N>
std::string raw (const char (&bytes)[N])
{
    return std::string (bytes, N - 1);
}

juce::MemoryBlock bytesOf (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

bool accepts (const juce::MemoryBlock& block) { return isReadableBinaryValueTree (block.getData(), block.getSize()); }

bool accepts (const std::string& bytes) { return isReadableBinaryValueTree (bytes.data(), bytes.size()); }

/** A tree with every kind of value JUCE writes, nested a few levels. */
juce::ValueTree everyKindOfValue()
{
    juce::ValueTree tree ("JUCEPrivateData");
    tree.setProperty ("Bypass", true, nullptr);
    tree.setProperty ("off", false, nullptr);
    tree.setProperty ("int", 42, nullptr);
    tree.setProperty ("int64", (juce::int64) 1 << 40, nullptr);
    tree.setProperty ("double", 0.25, nullptr);
    tree.setProperty ("text", juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")), nullptr);
    tree.setProperty ("empty", juce::String(), nullptr);
    tree.setProperty ("array", juce::Array<juce::var> { 1, "two", juce::Array<juce::var> { 3.0 } }, nullptr);
    tree.setProperty ("binary", juce::var (juce::MemoryBlock ("\0\1\2", 3)), nullptr);

    juce::ValueTree child ("child");
    child.setProperty ("x", 1, nullptr);
    child.appendChild (juce::ValueTree ("grandchild"), nullptr);
    tree.appendChild (child, nullptr);
    tree.appendChild (juce::ValueTree ("second"), nullptr);
    return tree;
}

std::string nestedChildren (int depth)
{
    std::string bytes;

    for (int i = 0; i < depth; ++i)
        bytes += raw ("a\0\0\1\1"); // type "a", no properties, one child (compressed 1)

    bytes += raw ("a\0\0\0");
    return bytes;
}
} // namespace

TEST (BinaryValueTreeCheck, AcceptsWhatJuceWritesAndJuceReadsItTheSame)
{
    const auto tree = everyKindOfValue();
    const auto block = bytesOf (tree);
    EXPECT_TRUE (accepts (block));
    EXPECT_TRUE (juce::ValueTree::readFromData (block.getData(), block.getSize()).isEquivalentTo (tree));

    // What the wrapper itself writes, and trailing bytes it ignores.
    juce::ValueTree wrapper ("JUCEPrivateData");
    wrapper.setProperty ("Bypass", false, nullptr);
    auto withTrailer = bytesOf (wrapper);
    EXPECT_TRUE (accepts (withTrailer));
    withTrailer.append ("\0\0\0\0", 4);
    EXPECT_TRUE (accepts (withTrailer));

    EXPECT_TRUE (accepts (nestedChildren (tovik::maximumBinaryValueTreeDepth)));

    // As many trees and properties as allowed, and text with numbers short of ten digits.
    juce::ValueTree wide ("a");
    for (int i = 1; i < tovik::maximumBinaryValueTreeEntries; ++i)
        wide.setProperty ("p" + juce::String (i), "-214748364 x 999999999", nullptr);
    EXPECT_TRUE (accepts (bytesOf (wide)));
}

TEST (BinaryValueTreeCheck, RefusesWhatJucesReaderWouldTrust)
{
    const std::string typeA ("a\0", 2);

    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] {
        { "nothing", "" },
        { "a type name without its end", "JUCEPrivateData" },
        { "an empty type name", raw ("\0\0\0") },
        { "nesting deeper than allowed", nestedChildren (tovik::maximumBinaryValueTreeDepth + 1) },
        { "nesting that overflows the stack", nestedChildren (200000) },
        { "2^31 - 1 children claimed", typeA + raw ("\0\4\xff\xff\xff\x7f") },
        { "more children than bytes", typeA + raw ("\0\1\x10") + std::string (8, '\0') },
        { "2^31 - 1 properties claimed", typeA + raw ("\4\xff\xff\xff\x7f") },
        { "a negative count", typeA + raw ("\x81\1\0") },
        { "the smallest int, negated by JUCE", typeA + raw ("\x84\0\0\0\x80\0") },
        { "a count of more than four bytes", typeA + raw ("\5\1\0\0\0\0\0") },
        { "a count cut short", typeA + raw ("\2\1") },
        { "an empty property name", typeA + raw ("\1\1\0\1\2\0") },
        { "a property without its value", typeA + raw ("\1\1p\0") },
        { "a string value longer than the data", typeA + raw ("\1\1p\0\4\0\0\0\x10\5ab\0\0") },
        { "a string value claiming 2^31 bytes", typeA + raw ("\1\1p\0\4\xff\xff\xff\x7f\5") },
        { "an int value cut short", typeA + raw ("\1\1p\0\1\5\1\1\0") },
        { "an array claiming 2^31 elements", typeA + raw ("\1\1p\0\1\2\7\4\xff\xff\xff\x7f\0") },
        { "arrays nested beyond the limit", typeA + raw ("\1\1p\0") + [] { std::string t; for (int i = 0; i < 100; ++i) t += raw ("\1\1\7\1\1"); return t; }() },
        { "invalid UTF-8 in a name", raw ("a\xff\0\0\0") },
        { "invalid UTF-8 in a string value", typeA + raw ("\1\1p\0\1\4\5\xc3\0\0\0") },
        // JUCE reads a text value as an int when the wrapper turns it into a bool, and negates the smallest int.
        { "a text value that reads as the smallest int", typeA + raw ("\1\1p\0\1\x0d\5-2147483648\0\0") },
        { "a text value with a long number", typeA + raw ("\1\1p\0\1\x12\5 -00002147483648\0\0") },
        { "more trees and properties than allowed", [] { juce::ValueTree t ("a"); for (int i = 0; i < tovik::maximumBinaryValueTreeEntries; ++i) t.setProperty ("p" + juce::String (i), i, nullptr); const auto b = bytesOf (t); return std::string (static_cast<const char*> (b.getData()), b.getSize()); }() },
    };

    for (const auto& c : cases)
        EXPECT_FALSE (accepts (c.bytes)) << c.what;

    EXPECT_FALSE (isReadableBinaryValueTree (nullptr, 10));
}

// Every prefix of good data, and every single-byte change of it, is either refused or safe for JUCE's reader.
TEST (BinaryValueTreeCheck, CutOrChangedDataIsRefusedOrHarmless)
{
    const auto block = bytesOf (everyKindOfValue());
    const auto* bytes = static_cast<const char*> (block.getData());

    for (size_t size = 0; size < block.getSize(); ++size)
        if (isReadableBinaryValueTree (bytes, size))
            juce::ValueTree::readFromData (bytes, size);

    for (size_t i = 0; i < block.getSize(); ++i)
    {
        for (const int value : { 0x00, 0x01, 0x04, 0x7f, 0x80, 0x84, 0xff })
        {
            auto changed = block;
            static_cast<unsigned char*> (changed.getData())[i] = static_cast<unsigned char> (value);

            if (accepts (changed))
                juce::ValueTree::readFromData (changed.getData(), changed.getSize());
        }
    }
}

TEST (BinaryValueTreeCheck, RefusesTheReproducersPrivateData)
{
    juce::MemoryBlock file;
    ASSERT_TRUE (sylvane::test::hostileInput ("vst3_private_data_deep_nesting_stack_overflow.bin").loadFileAsData (file));

    // The component state after the mode byte; the wrapper's trailer at its end gives the private data's size.
    const auto* state = static_cast<const char*> (file.getData()) + 1;
    const auto size = file.getSize() - 1;
    const size_t trailer = std::strlen ("JUCEPrivateData") + 8;
    ASSERT_GT (size, trailer);

    juce::uint64 privateSize = 0;
    std::memcpy (&privateSize, state + size - trailer, 8);
    privateSize = juce::ByteOrder::swapIfBigEndian (privateSize);
    ASSERT_LE (privateSize, size - trailer);

    EXPECT_FALSE (isReadableBinaryValueTree (state + size - trailer - privateSize, static_cast<size_t> (privateSize)));
}

// A property given twice, each time as binary data of no bytes: JUCE's reader compares the two empty blocks by
// passing their null data to memcmp (UBSan). Binary data with bytes still passes.
TEST (BinaryValueTreeCheck, RefusesEmptyBinaryValues)
{
    juce::MemoryBlock file;
    ASSERT_TRUE (sylvane::test::hostileInput ("private_data_repeated_empty_binary_value_ubsan.bin").loadFileAsData (file));
    EXPECT_FALSE (isReadableBinaryValueTree (file.getData(), file.getSize()));

    juce::ValueTree tree ("T");
    tree.setProperty ("b", juce::var (juce::MemoryBlock ("xy", 2)), nullptr);
    juce::MemoryOutputStream withBytes;
    tree.writeToStream (withBytes);
    EXPECT_TRUE (isReadableBinaryValueTree (withBytes.getData(), withBytes.getDataSize()));

    tree.setProperty ("b", juce::var (juce::MemoryBlock()), nullptr);
    juce::MemoryOutputStream empty;
    tree.writeToStream (empty);
    EXPECT_FALSE (isReadableBinaryValueTree (empty.getData(), empty.getDataSize()));
}

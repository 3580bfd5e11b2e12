#pragma once

#include <cstddef>

namespace tovik
{

/** True when bytes in JUCE's binary ValueTree layout (ValueTree::writeToStream) can be handed to
    juce::ValueTree::readFromData without harm.

    JUCE's reader trusts what it reads: it reserves room for any child or element count it is told, recurses as deep as
    the data nests and reads a string's claimed size into memory. This walks the same layout within the bytes alone:
    nesting of trees and arrays at most maximumBinaryValueTreeDepth, every count and size no larger than the bytes left,
    every name ended inside the data, names and texts valid UTF-8, no negative count. Two more limits guard what JUCE
    does with what it read: at most maximumBinaryValueTreeEntries trees and properties in all (each name becomes a
    pooled juce::Identifier, and both the pool and a tree's property list insert in time proportional to their size),
    and no text value holding a run of ten or more digits (JUCE reads a text value as a number when it is turned into an
    int or a bool, and negates the smallest int on "-2147483648", which is undefined). It allocates nothing, is safe on
    any thread, and takes time in proportion to the bytes. JUCE's VST3 wrapper asks it before reading its own private
    data from a host's state (see cmake/juce-patches/juce_VST3_Wrapper.cpp.diff).
*/
bool isReadableBinaryValueTree (const void* data, std::size_t numBytes) noexcept;

/** The deepest nesting of trees and arrays the check accepts; the wrapper's own data has one level. */
inline constexpr int maximumBinaryValueTreeDepth = 64;

/** The most trees and properties, counted together, the check accepts; the wrapper's own data has two. */
inline constexpr int maximumBinaryValueTreeEntries = 4096;

} // namespace tovik

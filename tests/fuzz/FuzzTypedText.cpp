// Text typed into a parameter's value box. Bytes below 0x80 are themselves; the others stand for characters users
// and hosts bring in (the minus sign and infinity the units write, spaces of other widths, letters beyond ASCII), so
// the text is always a valid string and JUCE's own UTF-8 decoding is not what is tried.

#include "FuzzSupport.h"

#include "framework/parameters/NumberReader.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    sylvane::fuzz::prepareProcess();
    static VerbAudioProcessor processor;

    static const juce::juce_wchar special[] { 0x2212, 0x221e, 0x00a0, 0x3000, 0x00b5, 0x00e9, 0xff11, 0x2009 };
    juce::String text;

    // A value box's worth; longer text tries nothing new and slows every run.
    size = std::min<std::size_t> (size, 1024);

    for (std::size_t i = 0; i < size; ++i)
        text += juce::String::charToString (data[i] < 0x80 ? static_cast<juce::juce_wchar> (data[i])
                                                           : data[i] < 0x88 ? special[data[i] - 0x80]
                                                                            : static_cast<juce::juce_wchar> (data[i] + 0x100));

    (void) tovik::NumberReader::read (text);

    for (auto* parameter : processor.getParameters())
    {
        const auto position = parameter->getValueForText (text);

        if (! std::isfinite (position) || position < 0.0f || position > 1.0f)
            sylvane::fuzz::fail ("typed text gave a position outside 0..1");
    }

    return 0;
}

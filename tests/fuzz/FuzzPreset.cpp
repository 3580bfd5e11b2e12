// A preset file's bytes, read and loaded as a user preset is.

#include "FuzzSupport.h"

#include "framework/parameters/XmlReader.h"

#include <cstddef>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    sylvane::fuzz::prepareProcess();
    static VerbAudioProcessor processor, other;

    const auto element = tovik::XmlReader::parse (data, size);

    if (element == nullptr)
        return 0;

    // Presets never carry Freeze: loading one leaves it as it was.
    const auto* freeze = processor.parameterManager.valueTreeState.getParameter ("freeze");
    const auto frozen = freeze->getValue();

    tovik::Preset preset (*element, "Fuzzed");
    processor.presetManager.loadPreset (preset);

    if (freeze->getValue() != frozen)
        sylvane::fuzz::fail ("a preset changed Freeze");

    sylvane::fuzz::expectReopensTheSame (processor, other);
    return 0;
}

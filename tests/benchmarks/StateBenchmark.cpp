// Restoring a damaged host state whose settings repeat one entry n times: the time must grow in proportion to n.

#include "processor/VerbAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
juce::MemoryBlock stateWithRepeatedSettings (int repeats)
{
    std::string text ("<SylvaneState><SylvaneSettings>");

    for (int i = 0; i < repeats; ++i)
        text += "<Setting id=\"mixLock\" value=\"0\"/>";

    text += "</SylvaneSettings></SylvaneState>";

    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt (static_cast<int> (text.size()));
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

void restoreRepeatedSettings (benchmark::State& state)
{
    VerbAudioProcessor processor;
    const auto block = stateWithRepeatedSettings (static_cast<int> (state.range (0)));

    for (auto _ : state)
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));

    state.SetComplexityN (state.range (0));
}
} // namespace

BENCHMARK (restoreRepeatedSettings)->RangeMultiplier (4)->Range (625, 40000)->Unit (benchmark::kMillisecond)->Complexity();

#pragma once

#include "product/parameters/ParameterRanges.h"

#include <string>
#include <utility>
#include <vector>

namespace sylvane::test
{

/** The settings the engine's own benchmark runs at, as plain values for every
    parameter: each parameter's default, then 24 stages with shape 0.6,
    modulation rate 1.5 Hz and depth 1, feedback 0.9 and the high band at 0.7.
    Hosted and in-process renders set all of them, so that nothing of the preset
    loaded at construction stays. */
inline std::vector<std::pair<std::string, float>> engineBenchmarkSettings()
{
    std::vector<std::pair<std::string, float>> values;

    for (const auto& range : parameterRanges::all)
        values.emplace_back (std::string (range.identifier), range.defaultValue);

    const std::pair<const char*, float> changes[] {
        { "stages", 24.0f }, { "shape", 0.6f }, { "modDepth", 1.0f }, { "modRate", 1.5f }, { "fb", 0.9f }, { "hiGain", 0.7f }
    };

    for (const auto& [identifier, value] : changes)
        for (auto& entry : values)
            if (entry.first == identifier)
                entry.second = value;

    return values;
}

} // namespace sylvane::test

#pragma once

#include "processor/engine/EngineSettings.h"
#include "product/parameters/ParameterRanges.h"

#include <string>
#include <utility>
#include <vector>

namespace sylvane::test
{

/** The settings the benchmarks and golden renders run the engine at, as the engine takes them: each default, with
    24 stages, shape 0.6, modulation rate 1.5 Hz and depth 1, feedback 0.9 and the high band at 0.7. */
inline EngineSettings benchmarkEngineSettings()
{
    EngineSettings s;
    s.stages = 24;
    s.shape = 0.6f;
    s.modDepth = 1.0f;
    s.modRate = 1.5f;
    s.fb = 0.9f;
    s.hiGain = 0.7f;
    return s;
}

/** benchmarkEngineSettings() as a plain value for every parameter, by identifier, for renders through the
    processor or a host: each parameter's default, then the benchmark's own values. Hosted and in-process renders
    set all of them, so that nothing of the preset loaded at construction stays. */
inline std::vector<std::pair<std::string, float>> benchmarkParameterValues()
{
    std::vector<std::pair<std::string, float>> values;

    for (const auto& range : parameterRanges::all)
        values.emplace_back (std::string (range.identifier), range.defaultValue);

    const auto s = benchmarkEngineSettings();
    const std::pair<const char*, float> changes[] {
        { "stages", static_cast<float> (s.stages) }, { "shape", s.shape }, { "modDepth", s.modDepth },
        { "modRate", s.modRate }, { "fb", s.fb }, { "hiGain", s.hiGain }
    };

    for (const auto& [identifier, value] : changes)
        for (auto& entry : values)
            if (entry.first == identifier)
                entry.second = value;

    return values;
}

} // namespace sylvane::test

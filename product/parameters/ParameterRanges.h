#pragma once

#include <array>
#include <string_view>

//==============================================================================
/** The plain range and default of one automatable parameter. */
struct ParameterRange
{
    std::string_view identifier;
    float start, end, defaultValue;

    /** value held inside the range; a NaN becomes the default. */
    [[nodiscard]] constexpr float limit (float value) const noexcept
    {
        if (value != value)
            return defaultValue;

        return value < start ? start : (end < value ? end : value);
    }
};

/** The ranges and defaults of the product's 29 parameters: the one place they are written. The parameter set
    builds its parameters from these, the engine holds what it reads inside them, and the factory-preset generator
    (tools/make_factory_presets.py) reads this file. Switches run from 0 to 1; one line per parameter, in the
    parameter set's order. Plain C++ with no dependency, so that the headless engine can include it.
*/
namespace parameterRanges
{
inline constexpr ParameterRange inWidth { "inWidth", -1.0f, 1.0f, 0.0f };
inline constexpr ParameterRange hiCut { "hiCut", 20.0f, 20000.0f, 20000.0f };
inline constexpr ParameterRange loCut { "loCut", 20.0f, 20000.0f, 20.0f };
inline constexpr ParameterRange stages { "stages", 1.0f, 24.0f, 24.0f };
inline constexpr ParameterRange shape { "shape", 0.0f, 1.0f, 0.5f };
inline constexpr ParameterRange distance { "distance", 0.01f, 3.0f, 1.0f };
inline constexpr ParameterRange spread { "spread", 0.01f, 3.0f, 1.0f };
inline constexpr ParameterRange sizeLink { "sizeLink", 0.0f, 1.0f, 1.0f };
inline constexpr ParameterRange stereo { "stereo", 0.0f, 3.0f, 1.0f };
inline constexpr ParameterRange inertia { "inertia", 0.0f, 5.0f, 0.5f };
inline constexpr ParameterRange fb { "fb", 0.0f, 1.0f, 0.0f };
inline constexpr ParameterRange fbPol { "fbPol", 0.0f, 1.0f, 0.0f };
inline constexpr ParameterRange xFb { "xFb", 0.0f, 1.0f, 0.0f };
inline constexpr ParameterRange inf { "inf", 0.0f, 1.0f, 0.0f };
inline constexpr ParameterRange freeze { "freeze", 0.0f, 1.0f, 0.0f };
inline constexpr ParameterRange predly { "predly", 0.0f, 2.0f, 0.05f };
inline constexpr ParameterRange dly { "dly", 0.0f, 2.0f, 0.05f };
inline constexpr ParameterRange dlySync { "dlySync", 0.0f, 1.0f, 0.0f };
inline constexpr ParameterRange dlyLink { "dlyLink", 0.0f, 1.0f, 0.0f };
inline constexpr ParameterRange modRate { "modRate", 0.1f, 10.0f, 1.0f };
inline constexpr ParameterRange modDepth { "modDepth", 0.0f, 3.0f, 0.5f };
inline constexpr ParameterRange loGain { "loGain", 0.1f, 1.0f, 1.0f };
inline constexpr ParameterRange midGain { "midGain", 0.1f, 1.0f, 1.0f };
inline constexpr ParameterRange hiGain { "hiGain", 0.1f, 1.0f, 1.0f };
inline constexpr ParameterRange loFreq { "loFreq", 20.0f, 20000.0f, 300.0f };
inline constexpr ParameterRange hiFreq { "hiFreq", 20.0f, 20000.0f, 3000.0f };
inline constexpr ParameterRange mix { "mix", 0.0f, 1.0f, 0.5f };
inline constexpr ParameterRange mixLock { "mixLock", 0.0f, 1.0f, 0.0f };
inline constexpr ParameterRange outGain { "outGain", 0.001f, 3.981071f, 1.0f };

/** All of them, in the parameter set's order. */
inline constexpr std::array<ParameterRange, 29> all {
    inWidth, hiCut, loCut, stages, shape, distance, spread, sizeLink, stereo, inertia, fb, fbPol, xFb, inf, freeze,
    predly, dly, dlySync, dlyLink, modRate, modDepth, loGain, midGain, hiGain, loFreq, hiFreq, mix, mixLock, outGain,
};

/** A switch's default as the parameter takes it. */
[[nodiscard]] constexpr bool isOnByDefault (const ParameterRange& r) noexcept { return r.defaultValue >= 0.5f; }

/** A whole-number parameter's bounds and default. */
[[nodiscard]] constexpr int whole (float v) noexcept { return static_cast<int> (v); }
} // namespace parameterRanges

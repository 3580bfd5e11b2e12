/*
 * Supplies the two knob mappings a range can take: a logarithmic one as free functions in single
 * precision, and an exponential one with curve constant k as double-precision lambdas.
 */
#include "framework/parameters/ValueRemapSpec.h"

#include <cmath>

namespace tovik
{

float logRangeFrom0To1 (float start, float end, float t)
{
    // 20 to 20000 at t = 0.5: 20 * 2^(log2 1000 / 2), about 632.
    return start * std::exp2 (std::log2 (end / start) * t);
}

float logRangeTo0To1 (float start, float end, float v)
{
    // Multiplying by the reciprocal keeps the results identical to the values stored in existing sessions.
    const float reciprocalStart = 1.0f / start;
    return std::log2 (v * reciprocalStart) / std::log2 (end * reciprocalStart);
}

ValueRemapSpec ValueRemapSpec::variableExp (float k)
{
    ValueRemapSpec spec;

    spec.convertFrom0To1 = [k] (float start, float end, float t)
    {
        const auto a = static_cast<double> (start);
        const auto b = static_cast<double> (end);
        const auto kd = static_cast<double> (k);
        // Start 0, end 1, k = 4, t = 0.5: (2^2 - 1) / (2^4 - 1) = 0.2.
        return static_cast<float> (a + (std::exp2 (static_cast<double> (t) * kd) - 1.0) * (b - a) / (std::exp2 (kd) - 1.0));
    };

    spec.convertTo0To1 = [k] (float start, float end, float v)
    {
        const auto a = static_cast<double> (start);
        const auto b = static_cast<double> (end);
        const auto kd = static_cast<double> (k);
        // Inverse of the above: v = 0.2 gives log2 (15 * 0.2 + 1) / 4 = 0.5.
        return static_cast<float> (std::log2 ((std::exp2 (kd) - 1.0) * (static_cast<double> (v) - a) / (b - a) + 1.0) / kd);
    };

    return spec;
}

ValueRemapSpec ValueRemapSpec::logarithmic()
{
    return { logRangeFrom0To1, logRangeTo0To1 };
}

} // namespace tovik

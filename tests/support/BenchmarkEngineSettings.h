#pragma once

#include "processor/engine/EngineSettings.h"

namespace sylvane::test
{

/** The engine's settings that its own benchmark runs at: each default, with shape 0.6, modulation rate 1.5 Hz and
    depth 1, feedback 0.9 and the high band at 0.7. Golden renders and the hosted benchmark use the same. */
inline EngineSettings benchmarkEngineSettings()
{
    EngineSettings s;
    s.shape = 0.6f;
    s.modDepth = 1.0f;
    s.modRate = 1.5f;
    s.fb = 0.9f;
    s.hiGain = 0.7f;
    return s;
}

} // namespace sylvane::test

#pragma once

#include "processor/Diffuser.h"

#include <iostream>
#include <vector>

namespace sylvane::test
{

/** The diffuser's vector paths this processor can run: the baseline always, the
    wide one where the processor has it (else a note says it was not tested). */
inline std::vector<Diffuser::VectorPath> vectorPaths()
{
    std::vector<Diffuser::VectorPath> paths { Diffuser::VectorPath::baseline };

    if (Diffuser::wideVectorsAvailable())
        paths.push_back (Diffuser::VectorPath::wide);
    else
        std::cout << "This processor has no AVX2: only the baseline path is tested here.\n";

    return paths;
}

inline const char* name (Diffuser::VectorPath path)
{
    return path == Diffuser::VectorPath::wide ? "wide path" : "baseline path";
}

} // namespace sylvane::test

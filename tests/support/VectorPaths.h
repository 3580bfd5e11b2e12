#pragma once

#include "processor/engine/diffuser/Diffuser.h"

#include <iostream>
#include <vector>

namespace sylvane::test
{

/** The diffuser's targets this build and processor can run, the portable one
    always; a note names those that exist but cannot run here. */
inline std::vector<DiffuserTarget> vectorPaths()
{
    std::vector<DiffuserTarget> targets;

    for (const auto target : { DiffuserTarget::portable, DiffuserTarget::sse2, DiffuserTarget::avx2, DiffuserTarget::neon })
    {
        if (DiffuserTargets::isAvailable (target))
            targets.push_back (target);
    }

   #if (defined (__x86_64__) || defined (_M_X64)) && ! SYLVANE_PORTABLE_SIMD
    if (! DiffuserTargets::isAvailable (DiffuserTarget::avx2))
        std::cout << "This processor has no AVX2: its kernels were not tested here.\n";
   #endif

    return targets;
}

/** A target's name: "portable", "sse2", "avx2" or "neon". */
inline const char* name (DiffuserTarget target)
{
    switch (target)
    {
        case DiffuserTarget::portable: return "portable";
        case DiffuserTarget::sse2: return "sse2";
        case DiffuserTarget::avx2: return "avx2";
        case DiffuserTarget::neon: return "neon";
    }

    return "portable";
}

} // namespace sylvane::test

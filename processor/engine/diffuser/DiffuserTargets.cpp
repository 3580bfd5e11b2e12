/*
 * Chooses the diffuser's per-sample kernel table: isAvailable checks that a target is both
 * compiled in and runnable here, best tries the targets fastest first, and kernelsFor returns the
 * table that the target's own source defines.
 */
#include "DiffuserTargets.h"

#include <initializer_list>

bool DiffuserTargets::isAvailable (DiffuserTarget target) noexcept
{
    switch (target)
    {
        case DiffuserTarget::portable:
            return true;

        case DiffuserTarget::sse2:
           #if SYLVANE_DIFFUSER_X86
            return true;
           #else
            return false;
           #endif

        // Only AVX2 needs a run-time check; sse2 and neon follow from the build flags alone.
        case DiffuserTarget::avx2:
           #if SYLVANE_DIFFUSER_X86 && (defined (__GNUC__) || defined (__clang__))
            // Reads what the processor and the system report (the system must
            // also save the wide registers); initialising it again is harmless.
            __builtin_cpu_init();
            return __builtin_cpu_supports ("avx2") != 0;
           #else
            return false;
           #endif

        case DiffuserTarget::neon:
           #if SYLVANE_DIFFUSER_NEON
            return true;
           #else
            return false;
           #endif
    }

    return false;
}

DiffuserTarget DiffuserTargets::best() noexcept
{
    // Tried fastest first, with portable as the fallback below.
    for (const auto target : { DiffuserTarget::avx2, DiffuserTarget::neon, DiffuserTarget::sse2 })
        if (isAvailable (target))
            return target;

    return DiffuserTarget::portable;
}

const DiffuserKernels& DiffuserTargets::kernelsFor (DiffuserTarget target) noexcept
{
    switch (target)
    {
       #if SYLVANE_DIFFUSER_X86
        case DiffuserTarget::sse2: return sse2DiffuserKernels();
        case DiffuserTarget::avx2: return avx2DiffuserKernels();
       #endif
       #if SYLVANE_DIFFUSER_NEON
        case DiffuserTarget::neon: return neonDiffuserKernels();
       #endif
        // A target this build does not compile, such as neon on an x86 build, gets the portable
        // kernels.
        default: break;
    }

    return portableDiffuserKernels();
}

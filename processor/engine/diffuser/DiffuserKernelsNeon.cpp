// The diffuser's kernels for aarch64: four stages to a vector.
#include "DiffuserKernel.h"
#include "DiffuserXsimdLanes.h"

namespace
{
struct NeonLanes : GenericLayout<XsimdBasics<xsimd::neon64, xsimd::neon64>>
{
    static void storeInterleaved (float* out, F a, F b) noexcept
    {
        store (out, xsimd::zip_lo (a, b));
        store (out + 4, xsimd::zip_hi (a, b));
    }
};
} // namespace

const DiffuserKernels& neonDiffuserKernels() noexcept
{
    return DiffuserKernel<NeonLanes>::table (DiffuserTarget::neon);
}

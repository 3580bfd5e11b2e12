// The diffuser's kernels in plain C++: the target of a build for a processor
// without one of its own, and the reference the others are tested against.
#include "DiffuserKernel.h"
#include "DiffuserLanes.h"
#include "processor/engine/PlainLanes.h"

namespace
{
/** The basic operations of the portable policy over the engine's plain
    lanes: four of them, like the x86 baseline, so that the same kernel code
    runs the same way. */
struct PortableBasics
{
    static constexpr std::size_t width = 4;
    using F = lanes::Plain<float>;
    using I = lanes::Plain<int32_t>;
    using M = lanes::Plain<bool>;
    using H = F;

    static F loadF (const float* at) noexcept { return lanes::load (at); }
    static I loadI (const int32_t* at) noexcept { return lanes::load (at); }
    static void store (float* at, F v) noexcept { lanes::store (at, v); }
    static void store (int32_t* at, I v) noexcept { lanes::store (at, v); }
    static F splat (float v) noexcept { return lanes::broadcast (v); }
    static I splat (int32_t v) noexcept { return lanes::broadcast (v); }
    static I truncate (F v) noexcept { return lanes::truncate (v); }
    static F toFloat (I v) noexcept { return lanes::toFloat (v); }
    static F abs (F v) noexcept { return lanes::abs (v); }
    static I select (M m, I a, I b) noexcept { return lanes::select (m, a, b); }
    static bool any (M m) noexcept { return lanes::any (m); }
    static uint32_t bits (M m) noexcept { return lanes::bits (m); }
    static H loadH (const float* at) noexcept { return loadF (at); }
    static void storeH (float* at, H v) noexcept { store (at, v); }
};

using PortableLanes = GenericLayout<PortableBasics>;
} // namespace

const DiffuserKernels& portableDiffuserKernels() noexcept
{
    return DiffuserKernel<PortableLanes>::table (DiffuserTarget::portable);
}

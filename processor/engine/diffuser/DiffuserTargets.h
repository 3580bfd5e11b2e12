#pragma once

#include <cstddef>

struct DiffuserCore;

//==============================================================================
/** The instruction sets the diffuser's per-sample kernels are built for. Every
    target gives the same bits; they differ only in speed. */
enum class DiffuserTarget
{
    portable, // plain C++, on any processor
    sse2,     // x86-64 baseline
    avx2,     // x86-64 where the processor has it
    neon      // aarch64
};

/** One target's per-sample kernels (see Diffuser for what each step does). */
struct DiffuserKernels
{
    DiffuserTarget target;

    // Whether the vectors hold four (left, right) pairs, so that four samples
    // can run their chains at once; else advanceQuad and processQuad are null.
    bool runsQuads;

    void (*advance) (DiffuserCore&, float inputGain, float rate, std::size_t slot) noexcept;
    void (*advanceQuad) (DiffuserCore&, const float* inputGains, float rate) noexcept;
    void (*process) (DiffuserCore&, float& left, float& right) noexcept;
    void (*processPair) (DiffuserCore&, float* io) noexcept;
    void (*processQuad) (DiffuserCore&, float* io) noexcept;
};

namespace DiffuserTargets
{
/** True when this build has the target and this processor can run it. */
[[nodiscard]] bool isAvailable (DiffuserTarget target) noexcept;

/** The fastest available target: the one a new diffuser takes. */
[[nodiscard]] DiffuserTarget best() noexcept;

/** The kernels of an available target. */
[[nodiscard]] const DiffuserKernels& kernelsFor (DiffuserTarget target) noexcept;
} // namespace DiffuserTargets

// Each target's kernels, defined in its own source compiled for that target.
// The build names the targets it compiles (see processor/engine/diffuser/CMakeLists.txt); only
// those may be asked for.
const DiffuserKernels& portableDiffuserKernels() noexcept;
const DiffuserKernels& sse2DiffuserKernels() noexcept;
const DiffuserKernels& avx2DiffuserKernels() noexcept;
const DiffuserKernels& neonDiffuserKernels() noexcept;

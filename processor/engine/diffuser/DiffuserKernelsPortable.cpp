// The diffuser's kernels in plain C++: the target of a build for a processor
// without one of its own, and the reference the others are tested against.
#include "DiffuserKernel.h"
#include "PortableLanes.h"

const DiffuserKernels& portableDiffuserKernels() noexcept
{
    return DiffuserKernel<PortableLanes>::table (DiffuserTarget::portable);
}

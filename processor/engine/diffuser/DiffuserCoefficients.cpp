#include "DiffuserCoefficients.h"

#include "processor/engine/VectorFloat.h"

#include <cmath>

DiffuserCoefficients::DiffuserCoefficients() noexcept
{
    target.fill (1.0f);
    coef.fill (1.0f);
}

void DiffuserCoefficients::jumpTo (int numStagesWithShape, float shape) noexcept
{
    for (int k = 0; k < numStages; ++k)
        coef[(size_t) k] = k < numStagesWithShape ? shape : 1.0f;

    ++version;
    slewing = true;
}

void DiffuserCoefficients::slew (DiffuserCore& core) noexcept
{
    uint32_t atOrAboveOne = 0;
    bool offTarget = false;

    for (size_t k = 0; k < numStages; ++k)
    {
        const float c = coef[k];
        const float tg = target[k];
        const float d = tg - c;
        const float limit = (0.5f * VectorFloat::magnitude (c) + 0.001f) * 0.000108f;
        const float step = VectorFloat::min (VectorFloat::magnitude (d), limit);
        float nc = c + VectorFloat::withSignOf (step, d);
        nc = VectorFloat::min (VectorFloat::max (nc, VectorFloat::min (c, tg)), VectorFloat::max (c, tg));
        coef[k] = nc;
        sineCoef[k] = std::sqrt (1.0f - nc * nc);

        atOrAboveOne |= static_cast<uint32_t> (nc >= 1.0f) << k;
        offTarget = offTarget || nc != tg;
    }

    // Stages at the top of the chain whose coefficient reached 1 pass their input
    // straight through and are skipped; stage 0 always runs.
    activeStages = 1;

    for (int k = numStages - 1; k > 0; --k)
    {
        if ((atOrAboveOne & (1u << k)) == 0)
        {
            activeStages = k + 1;
            break;
        }
    }

    for (int k = 0; k < numStages; ++k)
        core.stageStep[(size_t) k] = k < activeStages ? 1 : 0;

    // Settled: the coefficients, their sines and the active count stay as they are.
    slewing = offTarget;
    ++version;
}

void DiffuserCoefficients::copyTo (DiffuserChainInputs& chain) noexcept
{
    chain.coefVersion = version;

    for (size_t k = 0; k < numStages; ++k)
    {
        const float c = coef[k];
        const float s = sineCoef[k];

        for (size_t i = 0; i < 8; ++i)
        {
            chain.coefOct[8 * k + i] = c;
            chain.sineOct[8 * k + i] = s;
        }

        // -s v is s v negated exactly, so the chain's c x + (-s v) is c x - s v to the bit.
        chain.coefPair[2 * k] = chain.coefPair[2 * k + 1] = c;
        chain.negSinePair[2 * k] = chain.negSinePair[2 * k + 1] = -s;
    }
}

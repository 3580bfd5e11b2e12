#pragma once

#include "DiffuserCore.h"

//==============================================================================
/**
    The diffuser's allpass coefficients: each stage's target, the slew that
    brings its coefficient there without a click, and the active stage count
    that follows them. The chain reads them through its copies in
    DiffuserChainInputs, refreshed whenever they change.
*/
class DiffuserCoefficients
{
public:
    static constexpr int numStages = DiffuserLayout::numStages;

    DiffuserCoefficients() noexcept;

    /** The first numStagesWithShape stages take shape at once, the others 1. */
    void jumpTo (int numStagesWithShape, float shape) noexcept;

    /** The first numStagesWithShape stages aim at shape, the others at 1; calls
        resetStage (k) for each stage k that comes back into use, which must
        start empty. */
    template <typename ResetStage>
    void setTargets (int numStagesWithShape, float shape, ResetStage&& resetStage) noexcept
    {
        bool changed = false;

        for (int k = 0; k < numStages; ++k)
        {
            const auto s = (size_t) k;
            const float newTarget = k < numStagesWithShape ? shape : 1.0f;
            changed = changed || newTarget != target[s];
            target[s] = newTarget;

            if (k < numStagesWithShape && shape < 1.0f && coef[s] >= 1.0f)
                resetStage (k);
        }

        // Targets that stand still leave a finished slew finished: a slew step
        // with every coefficient on its target would only compute them again.
        slewing = slewing || changed;
    }

    /** Per sample while not settled: one slew step (a limited step toward each
        target, never past it), then the chain's copies if anything changed. */
    void advance (DiffuserCore& core) noexcept
    {
        if (slewing)
            slew (core);

        core.chain.activeStages = activeStages;

        if (core.chain.coefVersion != version)
            copyTo (core.chain);
    }

    /** True when the coefficients sit on their targets and the chain's copies are current. */
    [[nodiscard]] bool isSettled (const DiffuserChainInputs& chain) const noexcept
    {
        return ! slewing && chain.coefVersion == version && chain.activeStages == activeStages;
    }

private:
    // The tests' view of the insides (defined with the tests).
    friend struct DiffuserProbe;

    void slew (DiffuserCore& core) noexcept;
    void copyTo (DiffuserChainInputs& chain) noexcept;

    DiffuserLayout::StageArray<float> target {}, coef {}, sineCoef {};

    // The slew is left alone while every coefficient sits on its target; the
    // version tells the chain inputs when their copies are stale.
    bool slewing = true;
    uint32_t version = 1;
    int activeStages = 1;
};

#pragma once

//==============================================================================
/** What a diffuser reset starts from: the shape of the chain, the modulation
    and the three sizes. */
struct DiffuserSettings
{
    int numStagesWithShape = 0; // the first stages take shape, the others 1
    float shape = 1.0f;
    float modRate = 0.0f;
    float modDepth = 0.0f;
    float distance = 0.0f;
    float spread = 0.0f;
    float stereo = 0.0f;
};

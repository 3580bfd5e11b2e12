#pragma once

#include "product/parameters/ParameterRanges.h"

/** What the engine reads of its parameters: plain values in each parameter's own
    unit, switches already decided. Filled at construction, at each preparation
    and at the start of each block; the defaults are the parameters' defaults. */
struct EngineSettings
{
    float inWidth = parameterRanges::inWidth.defaultValue;
    float hiCut = parameterRanges::hiCut.defaultValue;
    float loCut = parameterRanges::loCut.defaultValue;
    int stages = parameterRanges::whole (parameterRanges::stages.defaultValue);
    float shape = parameterRanges::shape.defaultValue;
    float distance = parameterRanges::distance.defaultValue;
    float spread = parameterRanges::spread.defaultValue;
    bool sizeLink = parameterRanges::isOnByDefault (parameterRanges::sizeLink);
    float stereo = parameterRanges::stereo.defaultValue;
    float inertia = parameterRanges::inertia.defaultValue;
    float fb = parameterRanges::fb.defaultValue;
    bool fbPol = parameterRanges::isOnByDefault (parameterRanges::fbPol);
    bool xFb = parameterRanges::isOnByDefault (parameterRanges::xFb);
    bool inf = parameterRanges::isOnByDefault (parameterRanges::inf);
    bool freeze = parameterRanges::isOnByDefault (parameterRanges::freeze);
    float predly = parameterRanges::predly.defaultValue;
    float predlyPosition = 0.0f; // normalised position, for tempo sync
    float dly = parameterRanges::dly.defaultValue;
    float dlyPosition = 0.0f;
    bool dlySync = parameterRanges::isOnByDefault (parameterRanges::dlySync);
    bool dlyLink = parameterRanges::isOnByDefault (parameterRanges::dlyLink);
    float modRate = parameterRanges::modRate.defaultValue;
    float modDepth = parameterRanges::modDepth.defaultValue;
    float loGain = parameterRanges::loGain.defaultValue;
    float midGain = parameterRanges::midGain.defaultValue;
    float hiGain = parameterRanges::hiGain.defaultValue;
    float loFreq = parameterRanges::loFreq.defaultValue;
    float hiFreq = parameterRanges::hiFreq.defaultValue;
    float mix = parameterRanges::mix.defaultValue;
    float outGain = parameterRanges::outGain.defaultValue;
};

#pragma once

#include "product/parameters/ParameterKinds.h"

#include "framework/parameters/ParameterGroup.h"
#include "framework/parameters/ParameterSetBase.h"

//==============================================================================
/** The product's 29 automatable parameters, in the order the host lists them, and the group "Parameters" that holds
    them in that order. Identifiers are the keys of presets and host automation: never rename or reorder them.

    Built on the message thread by the parameter manager; the JUCE parameters are made afterwards from the group.
*/
class ParameterSet : public tovik::ParameterSetBase
{
public:
    ParameterSet();

    tovik::ParameterGroup& getGroup() noexcept override { return group; }

    FloatParameter inWidth;
    FloatParameter hiCut;
    FloatParameter loCut;
    IntParameter stages;
    FloatParameter shape;
    LinkedFloatParameter distance;
    LinkedFloatParameter spread;
    BoolParameter sizeLink;
    FloatParameter stereo;
    FloatParameter inertia;
    FloatParameter fb;
    BoolParameter fbPol;
    BoolParameter xFb;
    BoolParameter inf;
    BoolParameter freeze;
    SyncedFloatParameter predly;
    SyncedFloatParameter dly;
    BoolParameter dlySync;
    BoolParameter dlyLink;
    FloatParameter modRate;
    FloatParameter modDepth;
    FloatParameter loGain;
    FloatParameter midGain;
    FloatParameter hiGain;
    FloatParameter loFreq;
    FloatParameter hiFreq;
    FloatParameter mix;
    BoolParameter mixLock;
    FloatParameter outGain;

    /** All 29 parameters, in creation order. */
    tovik::ParameterGroup group;

private:
    JUCE_DECLARE_NON_COPYABLE (ParameterSet)
};

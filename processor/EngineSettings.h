#pragma once

/** What the engine reads of its parameters once per block: plain values in each
    parameter's own unit, switches already decided. Filled on the audio thread at
    the start of each block; the defaults are the parameters' defaults. */
struct EngineSettings
{
    float inWidth = 0.0f;
    float hiCut = 20000.0f;
    float loCut = 20.0f;
    int stages = 24;
    float shape = 0.5f;
    float distance = 1.0f;
    float spread = 1.0f;
    bool sizeLink = true;
    float stereo = 1.0f;
    float inertia = 0.5f;
    float fb = 0.0f;
    bool fbPol = false;
    bool xFb = false;
    bool inf = false;
    bool freeze = false;
    float predly = 0.05f;
    float predlyPosition = 0.0f; // normalised position, for tempo sync
    float dly = 0.05f;
    float dlyPosition = 0.0f;
    bool dlySync = false;
    bool dlyLink = false;
    float modRate = 1.0f;
    float modDepth = 0.5f;
    float loGain = 1.0f;
    float midGain = 1.0f;
    float hiGain = 1.0f;
    float loFreq = 300.0f;
    float hiFreq = 3000.0f;
    float mix = 0.5f;
    float outGain = 1.0f;
};

#pragma once

/** The settings of one compressor band (times in seconds, levels in dB). */
struct QRVBandSettings
{
    float attack = 0.005f;
    float release = 0.05f;
    float upwardThreshold = -36.0f;
    float upwardRatio = 1.0f;
    float downwardThreshold = -24.0f;
    float downwardRatio = 1.0f;
    float kneeWidth = 6.0f;
    float stereoLink = 1.0f;
    float gainDb = 0.0f;
    float upwardRange = 36.0f;
    bool bypassed = false;
    bool soloed = false;
};

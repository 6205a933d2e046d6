#pragma once

/** What QRVModulationManager::removeDepthModulation did: which depth modulator it released and the
    depth range that was set aside before it was folded back into the amount. */
struct QRVDepthModulationRemoval
{
    int depthModulatorIndex = -1;
    float previousDepthRange = 0.0f;
    bool valid = false;
};

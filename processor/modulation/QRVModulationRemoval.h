#pragma once

#include "processor/modulation/QRVDepthModulationRemoval.h"

/** The settings of an assignment as QRVModulationManager::clearModulationSlot found them before it
    cleared them, so that a caller can put the assignment back. */
struct QRVModulationRemoval
{
    bool valid = false;
    int modulatorIndex = -1;
    int parameterIndex = -1;
    float amount = 0.0f;
    bool modulated = false;
    bool bipolar = false;
    float furtherValue = 0.0f;              ///< the setting of modulation kind 3
    QRVDepthModulationRemoval depthRemoval; ///< valid when the clearing also ended a depth modulation
};

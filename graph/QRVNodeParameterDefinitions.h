#pragma once

#include "parameters/QRVParameterDefinition.h"

/**
    The definition of the compressor node's parameter at an index: 0 Depth, 1 Tone, 2 Mix.

    Depth and Tone show "PercentScaledBipolar" texts around a default of 0.5, Mix shows "Percent"
    with a default of 1.0; each has one mapping over 0..1. Any other index gives the empty
    definition, without a mapping. Callable on any thread.
*/
QRVParameterDefinition makeNodeParameterDefinition (int index);

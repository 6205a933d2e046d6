/*
 * Defines fifteen names as three groups of five, for Depth, Tone and Mix, with the same order of
 * suffixes in each group. Name n of group g is therefore at 5 * g + n: "ToneModBiPolar" is at 5 *
 * 1 + 2 = 7.
 */
#include "constants/ModulationParameterIds.h"

const juce::StringArray ModulationParameterIds { "DepthModAmount",    "DepthModBypass",     "DepthModBiPolar",
                                                 "DepthModRemapSkew", "DepthDepthModRange", "ToneModAmount",
                                                 "ToneModBypass",     "ToneModBiPolar",     "ToneModRemapSkew",
                                                 "ToneDepthModRange", "MixModAmount",       "MixModBypass",
                                                 "MixModBiPolar",     "MixModRemapSkew",    "MixDepthModRange" };

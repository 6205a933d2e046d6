/*
 * Defines three parameter ids that share one prefix and differ only in their last word.
 */
#include "constants/ProductParameterIds.h"

const juce::StringArray ProductParameterIds { "QRVTarvexCompressorNode_Main_Depth",
                                              "QRVTarvexCompressorNode_Main_Tone",
                                              "QRVTarvexCompressorNode_Main_Mix" };

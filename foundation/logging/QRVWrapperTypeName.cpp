#include "foundation/logging/QRVWrapperTypeName.h"

const juce::StringArray QRVWrapperTypeName { "Undefined", "VST",        "VST3",  "AU", "AUv3",
                                             "AAX",       "Standalone", "Unity", "LV2" };

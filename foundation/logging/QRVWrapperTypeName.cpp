#include "foundation/logging/QRVWrapperTypeName.h"

// Made once and never destroyed: a request still running as the process ends writes its records,
// with this name, while the module's static objects are being destroyed.
const juce::StringArray& QRVWrapperTypeName =
    *new juce::StringArray { "Undefined", "VST", "VST3", "AU", "AUv3", "AAX", "Standalone", "Unity", "LV2" };

#include "constants/ProductNodeTypes.h"

const juce::StringArray ProductNodeTypes { "QRVTarvexCompressorNode" };

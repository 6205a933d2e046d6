/*
 * Defines a one-entry name list that static initialisers in other source files must not read, as
 * their order is unspecified.
 */
#include "product/graph/ProductNodeTypes.h"

const juce::StringArray ProductNodeTypes { "QRVTarvexCompressorNode" };

#pragma once

#include <juce_core/juce_core.h>

/** Class names of the product's processing nodes. Per-file copy, built at load, never changed. */
static const juce::StringArray ProductNodeTypes { "QRVTarvexCompressorNode" };

#pragma once

#include <juce_core/juce_core.h>

/** Three hyphen-minus characters. Per-file copy, built at load, never changed. */
static const juce::String TripleDashText { "---" };

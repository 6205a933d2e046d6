#pragma once

#include <juce_core/juce_core.h>

/** Names of the content kinds of the maker's content library. Per-file copy, built at load. */
static const juce::StringArray ContentKindNames { "Samples", "Wavetables", "Presets" };

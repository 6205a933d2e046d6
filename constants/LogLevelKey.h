#pragma once

#include <juce_core/juce_core.h>

/**
    Name of the global setting that holds the log threshold, an int from 0 (TRACE) to 5 (FOCUS),
    2 (INFO) when missing.
*/
extern const juce::String LOG_LEVEL;

/*
 * Defines one settings key whose text is the same as its variable name.
 */
#include "constants/LogLevelKey.h"

const juce::String LOG_LEVEL { "LOG_LEVEL" };

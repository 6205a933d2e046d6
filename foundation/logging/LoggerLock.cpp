#include "foundation/logging/LoggerLock.h"

juce::CriticalSection& LoggerLock = *new juce::CriticalSection();

#include "constants/LoggerLock.h"

juce::CriticalSection LoggerLock;

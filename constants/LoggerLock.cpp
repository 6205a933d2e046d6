/*
 * Defines one global lock, built at load, which the thread holding it may enter again.
 */
#include "LoggerLock.h"

juce::CriticalSection LoggerLock;

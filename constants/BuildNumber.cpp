/*
 * Defines the build number; the header's extern declaration gives this const object external
 * linkage.
 */
#include "constants/BuildNumber.h"

const juce::String BuildNumber { "2" };

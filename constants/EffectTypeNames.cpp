/*
 * Lists six effect type names, from "Wobble" at 0 to "Frequency Shift" at 5.
 */
#include "constants/EffectTypeNames.h"

const juce::StringArray EffectTypeNames { "Wobble", "Diffusion", "Chorus", "Phaser", "Flanger", "Frequency Shift" };

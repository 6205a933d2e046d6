#pragma once

#include <juce_core/juce_core.h>

/** Names of effect types. Per-file copy, built at load, never changed. */
static const juce::StringArray EffectTypeNames { "Wobble", "Diffusion", "Chorus", "Phaser", "Flanger",
                                                 "Frequency Shift" };

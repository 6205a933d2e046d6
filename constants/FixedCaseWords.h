#pragma once

#include <juce_core/juce_core.h>

/** Words that keep their exact letter case when a label is title-cased.

    A whole word of a title-cased label that equals an entry, ignoring case, is written
    exactly as the entry is. Per-file copy, built at load, never changed.
*/
static const juce::StringArray FixedCaseWords { "dB", "Hz", "kHz", "ADSR", "LFO", "SFX", "FX", "FM", "EQ", "AM",
                                                "EFX", "HP", "BP", "LP", "HPF", "BPF", "LPF", "WT", "MP3", "OTT",
                                                "MIDI", "BPM", "KBD", "PB", "MW", "PWM" };

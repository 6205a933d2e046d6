/*
 * Lists words in the exact spelling to be shown, so the mixed case of entries such as "dB" and
 * "kHz" matters.
 */
#include "constants/FixedCaseWords.h"

const juce::StringArray FixedCaseWords { "dB",  "Hz",  "kHz",  "ADSR", "LFO", "SFX", "FX",  "FM",  "EQ",
                                         "AM",  "EFX", "HP",   "BP",   "LP",  "HPF", "BPF", "LPF", "WT",
                                         "MP3", "OTT", "MIDI", "BPM",  "KBD", "PB",  "MW",  "PWM" };

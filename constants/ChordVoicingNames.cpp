/*
 * Lists ten chord voicing names by position, from 0 "Root" to 9 "Low Power".
 */
#include "constants/ChordVoicingNames.h"

const juce::StringArray ChordVoicingNames { "Root",     "1st Inv.", "2nd Inv.", "3rd Inv.",   "4th Inv.",
                                            "Spread 1", "Spread 2", "Stacked",  "Super Sus.", "Low Power" };

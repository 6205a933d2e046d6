/*
 * Two label lists for speed ratios, whose indices are not interchangeable.
 */
#include "constants/SpeedRatioNames.h"

namespace SpeedRatioNames
{
    // Normal speed, "x 1", is index 7 here but 22 in the bipolar list.
    const juce::StringArray SpeedRatioUnipolarNames { "FREEZE", "x 1/8", "x 1/4", "x 1/3", "x 1/2", "x 2/3",
                                                      "x 3/4",  "x 1",   "x 1.5", "x 2",   "x 3",   "x 4" };

    // Entries 12 - k and 12 + k are opposites, such as "x -1/2" at 7 and "x 1/2" at 17.
    const juce::StringArray SpeedRatioBipolarNames { "x -2",   "x -1.5", "x -1",   "x -7/8", "x -3/4",
                                                     "x -2/3", "x -5/8", "x -1/2", "x -3/8", "x -1/3",
                                                     "x -1/4", "x -1/8", "Freeze", "x 1/8",  "x 1/4",
                                                     "x 1/3",  "x 3/8",  "x 1/2",  "x 5/8",  "x 2/3",
                                                     "x 3/4",  "x 7/8",  "x 1",    "x 1.5",  "x 2" };
}

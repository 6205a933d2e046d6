/*
 * Two ascending lists of scale positions, one linear in decibels and one in decade steps.
 */
#include "constants/ScaleGridValues.h"

namespace ScaleGridValues
{
    // Entry i is -72 + 12 * i, so 0 dB sits at index 6.
    const juce::Array<float> LevelGridValues {
        -72.0f, -60.0f, -48.0f, -36.0f, -24.0f, -12.0f, 0.0f, 12.0f, 24.0f, 36.0f
    };

    // The step grows tenfold at 100 and 1000; after 10000 comes only 20000.
    const juce::Array<float> FrequencyGridValues { 30.0f,   40.0f,   50.0f,   60.0f,   70.0f,    80.0f,   90.0f,
                                                   100.0f,  200.0f,  300.0f,  400.0f,  500.0f,   600.0f,  700.0f,
                                                   800.0f,  900.0f,  1000.0f, 2000.0f, 3000.0f,  4000.0f, 5000.0f,
                                                   6000.0f, 7000.0f, 8000.0f, 9000.0f, 10000.0f, 20000.0f };
}

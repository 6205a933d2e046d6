/*
 * Builds the tick lists of the decibel and frequency scales and a one-cycle sine table while the
 * library loads. Everything comes from constants in this file, so no other file has to be
 * initialised first.
 */
#include "constants/DisplayGrids.h"

#include <cmath>

namespace
{
    std::array<float, 2048> makeUnipolarSineTable() noexcept
    {
        std::array<float, 2048> table {};
        const float twoPi = 6.2831855f;

        // Dividing by 2048 rather than 2047 keeps the step even when a reader wraps from the last
        // entry to the first. For i = 512 the phase is a quarter turn, so the entry is about 1.0;
        // for i = 1536 it is about 0.0.
        for (std::size_t i = 0; i < table.size(); ++i)
            table[i] = std::sin (static_cast<float> (i) / 2048.0f * twoPi) * 0.5f + 0.5f;

        return table;
    }
}

// Declaration order is construction order: the table, then the lists.
const std::array<float, 2048> UnipolarSineTable = makeUnipolarSineTable();

namespace ScaleGridValues
{
    const juce::Array<float> DecibelTicks6 { -6.0f, -3.0f, -1.5f, 0.0f, 1.5f, 3.0f, 6.0f };
    const juce::Array<float> DecibelTicks18 { -18.0f, -12.0f, -6.0f, -3.0f, 0.0f, 3.0f, 6.0f, 12.0f, 18.0f };
    const juce::Array<float> DecibelTicks36 { -36.0f, -24.0f, -12.0f, -6.0f, 0.0f, 6.0f, 12.0f, 24.0f, 36.0f };

    const juce::Array<float> FrequencyTicks { 20.0f,   30.0f,   40.0f,   50.0f,   60.0f,   70.0f,    80.0f,
                                              90.0f,   100.0f,  200.0f,  300.0f,  400.0f,  500.0f,   600.0f,
                                              700.0f,  800.0f,  900.0f,  1000.0f, 2000.0f, 3000.0f,  4000.0f,
                                              5000.0f, 6000.0f, 7000.0f, 8000.0f, 9000.0f, 10000.0f, 20000.0f };

    const juce::Array<float> FrequencyLabelTicks { 20.0f,   50.0f,   100.0f,  200.0f,   500.0f,
                                                   1000.0f, 2000.0f, 5000.0f, 10000.0f, 20000.0f };
    // Paired by position with FrequencyLabelTicks, so a change in one list needs the same change
    // in the other: index 5 is 1000.0f there and "1k" here.
    const juce::StringArray FrequencyLabelTexts { "20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k" };
}

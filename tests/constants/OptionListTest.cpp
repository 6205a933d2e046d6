/*
 * Checks the size and chosen entries of several option lists, the level and frequency grids, and a
 * few single constants including a skewed range. The option lists share one table of cases, each
 * naming its list, its size and the entries worth pinning. The grids are checked by formula or at
 * the points where their step changes.
 */
#include <gtest/gtest.h>

#include "constants/EffectTypeNames.h"
#include "constants/FilterTypeNames.h"
#include "constants/FourIntegerRecord.h"
#include "constants/OneToSixtyFourRange.h"
#include "constants/PercentStepNames.h"
#include "constants/PitchModeNames.h"
#include "constants/RatioStepNames.h"
#include "constants/ScaleGridValues.h"
#include "constants/TripleDashText.h"
#include "constants/WindowShapeNames.h"

TEST (OptionLists, SizesAndEdgeEntries)
{
    struct Case
    {
        const char* family;
        const juce::StringArray& list;
        int size;
        // Index and text of selected entries only; a change to an entry not named here goes
        // unnoticed as long as the size stays the same.
        std::vector<std::pair<int, const char*>> entries;
    };

    const Case cases[] = {
        { "WindowShapeNames", WindowShapeNames, 7, { { 0, "Tukey" }, { 5, "BlackmanNutall" }, { 6, "Gaussian" } } },
        { "FilterTypeShortNames", FilterTypeNames::FilterTypeShortNames, 4, { { 0, "LPF12" }, { 3, "HPF24" } } },
        { "FilterTypeLongNames",
          FilterTypeNames::FilterTypeLongNames,
          7,
          { { 0, "Lowpass" }, { 5, "Low Shelf" }, { 6, "High Shelf" } } },
        { "PercentStepNames",
          PercentStepNames,
          12,
          { { 0, "0%" }, { 1, "12.5%" }, { 9, "400%" }, { 10, "600%" }, { 11, "800%" } } },
        { "RatioStepNames",
          RatioStepNames,
          12,
          { { 0, "0:0" }, { 4, "1:1.5" }, { 5, "1:1" }, { 6, "1.5:1" }, { 11, "8:1" } } },
        { "PitchModeNames", PitchModeNames, 4, { { 0, "Key" }, { 3, "Scale" } } },
        { "EffectTypeNames", EffectTypeNames, 6, { { 0, "Wobble" }, { 5, "Frequency Shift" } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.family);
        // Stops before any lookup if the size is wrong. The short and long filter lists differ in
        // length, 4 against 7, so one index does not serve both.
        ASSERT_EQ (c.list.size(), c.size);
        EXPECT_EQ (c.list[c.size], juce::String());

        for (const auto& [index, text] : c.entries)
            EXPECT_EQ (c.list[index], juce::String (text)) << index;
    }
}

TEST (ScaleGridValues, LevelAndFrequencyGrids)
{
    using namespace ScaleGridValues;

    ASSERT_EQ (LevelGridValues.size(), 10);
    ASSERT_EQ (FrequencyGridValues.size(), 27);

    // Steps of 12 from -72: index 6 gives -72 + 72 = 0 and index 9 gives 36.
    for (int i = 0; i < LevelGridValues.size(); ++i)
        EXPECT_EQ (LevelGridValues[i], -72.0f + 12.0f * (float) i) << i;

    // Samples both ends of each decade, where the step grows tenfold: 90 at index 6 is followed by
    // 100 at index 7, and 900 at 15 by 1000 at 16.
    const std::pair<int, float> frequencies[] = {
        { 0, 30.0f },    { 6, 90.0f },    { 7, 100.0f },    { 15, 900.0f },
        { 16, 1000.0f }, { 24, 9000.0f }, { 25, 10000.0f }, { 26, 20000.0f }
    };

    for (const auto& [index, hertz] : frequencies)
        EXPECT_EQ (FrequencyGridValues[index], hertz) << index;

    EXPECT_EQ (LevelGridValues[6], 0.0f);
}

TEST (FrameworkRecords, DashTextIntegerRecordAndSkewedRange)
{
    EXPECT_EQ (TripleDashText, "---");
    EXPECT_EQ (FourIntegerRecord, (std::array<std::int32_t, 4> { 188, 95, 803, 362 }));

    EXPECT_EQ (OneToSixtyFourRange.start, 1.0f);
    EXPECT_EQ (OneToSixtyFourRange.end, 64.0f);
    // In a JUCE range an interval of 0 means continuous values with no snapping.
    EXPECT_EQ (OneToSixtyFourRange.interval, 0.0f);
    EXPECT_FALSE (OneToSixtyFourRange.symmetricSkew);

    EXPECT_FLOAT_EQ (OneToSixtyFourRange.convertFrom0to1 (0.0f), 1.0f);
    EXPECT_FLOAT_EQ (OneToSixtyFourRange.convertFrom0to1 (1.0f), 64.0f);
    // The skew gives low values more of the travel: a linear range would return 32.5 at the
    // midpoint. Both figures fit a skew of 0.3: 1 + 63 * 0.5^(1 / 0.3) is about 7.2504, and (31 /
    // 63)^0.3 is about 0.8084.
    EXPECT_NEAR (OneToSixtyFourRange.convertFrom0to1 (0.5f), 7.2504f, 0.00005f);
    EXPECT_NEAR (OneToSixtyFourRange.convertTo0to1 (32.0f), 0.8084f, 0.00005f);
}

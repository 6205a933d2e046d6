#include <gtest/gtest.h>

#include "dsp/QRVApproximatelyEqual.h"

#include <limits>

TEST (QRVApproximatelyEqual, NearEqualityRule)
{
    constexpr auto eps = std::numeric_limits<float>::epsilon();
    constexpr auto inf = std::numeric_limits<float>::infinity();
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    struct Row
    {
        float a, b;
        bool equal;
    };
    const Row rows[] {
        { 1.0f, 1.0f, true },
        { 1.0f, 1.0f + eps, true },
        { 1.0f, 1.0f + 3.0f * eps, false },
        { -1.0f, -1.0f - eps, true }, // negative values compare by magnitude
        { -0.5f, -0.5f + 0.5f * eps, true },
        { 0.0f, 1.0e-39f, true }, // closer than the smallest normal value
        { 0.0f, 1.0e-37f, false },
        { 0.0f, -0.0f, true },
        { inf, inf, true },
        { inf, -inf, false },
        { inf, std::numeric_limits<float>::max(), false },
        { nan, nan, false },
        { nan, 1.0f, false },
    };

    for (const auto& row : rows)
    {
        EXPECT_EQ (QRVApproximatelyEqual::isEqual (row.a, row.b), row.equal) << row.a << " vs " << row.b;
        EXPECT_EQ (QRVApproximatelyEqual::isEqual (row.b, row.a), row.equal) << row.b << " vs " << row.a;
    }
}

TEST (QRVApproximatelyEqual, SetTargetKeepsARampForANearlyEqualTarget)
{
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> smoother (0.0f);
    smoother.reset (100);

    QRVApproximatelyEqual::setTarget (smoother, 1.0f);
    smoother.skip (40);
    ASSERT_EQ (smoother.getTargetValue(), 1.0f);
    const auto current = smoother.getCurrentValue();

    // A target one epsilon away is the same target: the ramp goes on (JUCE 7 alone would restart it).
    QRVApproximatelyEqual::setTarget (smoother, 1.0f + std::numeric_limits<float>::epsilon());
    EXPECT_EQ (smoother.getTargetValue(), 1.0f);
    EXPECT_EQ (smoother.getCurrentValue(), current);
    smoother.skip (60);
    EXPECT_FALSE (smoother.isSmoothing());

    // A real change starts a full ramp from where the smoother is.
    QRVApproximatelyEqual::setTarget (smoother, 0.5f);
    EXPECT_EQ (smoother.getTargetValue(), 0.5f);
    EXPECT_EQ (smoother.getCurrentValue(), 1.0f);
    EXPECT_FLOAT_EQ (smoother.skip (50), 0.75f);

    // Without a ramp length the smoother jumps.
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> jumping (0.0f);
    QRVApproximatelyEqual::setTarget (jumping, 0.3f);
    EXPECT_EQ (jumping.getCurrentValue(), 0.3f);
    EXPECT_FALSE (jumping.isSmoothing());
}

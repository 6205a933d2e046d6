/*
 * Pins down a soft clipper that scales a sample up by half a decibel, takes the sine up to a
 * quarter wave and scales back down. The first tests fix the constants, curve values, symmetry,
 * flat ends and monotonic shape of the single-sample function. That function then serves as the
 * reference for the mono and stereo block versions, which must give the same results for ordinary
 * and special values.
 */
#include <gtest/gtest.h>

#include "dsp/QRVSineSoftClipper.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <limits>
#include <vector>

// The input gain is about 1.05925 and the output gain about 0.94406. Exact comparison needs the
// same steps as here: the power in double, then rounding to float, then a float division.
TEST (QRVSineSoftClipper, GainsAreHalfADecibelEachWay)
{
    EXPECT_EQ (QRVSineSoftClipper::inputGain, (float) std::pow (10.0, 0.5 / 20.0));
    EXPECT_EQ (QRVSineSoftClipper::outputGain, 1.0f / QRVSineSoftClipper::inputGain);
    EXPECT_EQ (QRVSineSoftClipper::halfPi, (float) (juce::MathConstants<double>::pi / 2.0));
}

// For an input of 0.5 the gain gives 0.52963, the sine of that is 0.50523, and the output gain
// brings it to 0.47695.
TEST (QRVSineSoftClipper, CurveValues)
{
    struct Row
    {
        float in, out, tolerance;
    };
    const Row rows[] {
        { 0.001f, 0.001f, 1.0e-6f },
        { 0.5f, 0.47695f, 1.0e-5f },
        { 1.0f, 0.82321f, 1.0e-5f },
        { 1.4f, 0.94042f, 1.0e-5f },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.in);
        EXPECT_NEAR (QRVSineSoftClipper::processSample (row.in), row.out, row.tolerance);
        // Checks odd symmetry without a tolerance, so both half waves must be treated exactly
        // alike.
        EXPECT_EQ (QRVSineSoftClipper::processSample (-row.in), -QRVSineSoftClipper::processSample (row.in));
    }

    // Beyond pi/2 after the input gain the curve is flat at exactly the output gain.
    const auto limit = QRVSineSoftClipper::outputGain;
    const auto inf = std::numeric_limits<float>::infinity();

    // The first value sits at the knee: 1.4829 times the input gain is about 1.57077, and the sine
    // there is so close to 1 that a float rounds it to 1.
    for (auto x : { 1.4829f, 1.6f, 4.0f, 1.0e30f, inf })
    {
        EXPECT_EQ (QRVSineSoftClipper::processSample (x), limit) << x;
        EXPECT_EQ (QRVSineSoftClipper::processSample (-x), -limit) << x;
    }

    // A NaN does not pass through: it comes out as the lower flat end, a finite value.
    EXPECT_EQ (QRVSineSoftClipper::processSample (std::numeric_limits<float>::quiet_NaN()), -limit);
}

TEST (QRVSineSoftClipper, CurveIsMonotonicAndBounded)
{
    // Starts from the same input as the loop, so the first comparison is between equal values. The
    // range reaches past both knees, near 1.483, and flat stretches pass because equality is
    // allowed.
    auto previous = QRVSineSoftClipper::processSample (-3.0f);

    for (auto x = -3.0f; x <= 3.0f; x += 1.0e-3f)
    {
        const auto y = QRVSineSoftClipper::processSample (x);
        ASSERT_GE (y, previous) << x;
        ASSERT_LE (std::abs (y), QRVSineSoftClipper::outputGain) << x;
        previous = y;
    }
}

TEST (QRVSineSoftClipper, BlockMatchesSampleBySample)
{
    juce::Random random (7);
    std::vector<float> samples;

    // The odd length of 1027 is 256 groups of four and three more, so a version working in groups
    // must also handle a remainder. Values span -4 to 4, well into both flat ends.
    for (int i = 0; i < 1027; ++i)
        samples.push_back (4.0f * (2.0f * random.nextFloat() - 1.0f));

    samples[5] = std::numeric_limits<float>::quiet_NaN();
    samples[6] = std::numeric_limits<float>::infinity();
    samples[7] = -std::numeric_limits<float>::infinity();
    samples[8] = 0.0f;

    auto block = samples;
    QRVSineSoftClipper::process (block.data(), (int) block.size());

    // Equality works even for the NaN input at index 5, because the curve turns it into a finite
    // number.
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ (block[i], QRVSineSoftClipper::processSample (samples[i])) << i;
}

TEST (QRVSineSoftClipper, StereoBlocksOfAnyLengthMatchSampleBySample)
{
    // The lengths below four take both channels through the curve together; the values include
    // both sides of the flat ends, zeros of either sign, NaN and infinities.
    const float specials[] { std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             0.0f,
                             -0.0f,
                             1.4829f,
                             -1.4829f,
                             1.0e-30f };
    juce::Random random (11);

    for (int length = 0; length <= 9; ++length)
    {
        // Many rounds per length give the special values a chance to land in different places and
        // next to different neighbours.
        for (int round = 0; round < 64; ++round)
        {
            std::vector<float> left, right;

            for (int i = 0; i < length; ++i)
            {
                // About one draw in four is a special value. Each channel draws separately, so a
                // mix-up of left and right would show.
                const auto pick = [&] {
                    return random.nextInt (4) == 0 ? specials[random.nextInt ((int) std::size (specials))]
                                                   : 4.0f * (2.0f * random.nextFloat() - 1.0f);
                };
                left.push_back (pick());
                right.push_back (pick());
            }

            // One more sample on each side, which must stay as it is.
            auto outLeft = left, outRight = right;
            // The curve never exceeds 0.945 in size, so 9 cannot be one of its results and any
            // write past the length is noticed. At length 0 this is the whole check.
            outLeft.push_back (9.0f);
            outRight.push_back (9.0f);
            QRVSineSoftClipper::processStereo (outLeft.data(), outRight.data(), length);

            for (int i = 0; i < length; ++i)
            {
                SCOPED_TRACE ("length " + std::to_string (length) + ", sample " + std::to_string (i));
                const auto expectedLeft = QRVSineSoftClipper::processSample (left[(size_t) i]);
                const auto expectedRight = QRVSineSoftClipper::processSample (right[(size_t) i]);
                // Compares bytes because an ordinary comparison would accept +0 in place of -0.
                ASSERT_EQ (std::memcmp (&outLeft[(size_t) i], &expectedLeft, sizeof (float)), 0) << left[(size_t) i];
                ASSERT_EQ (std::memcmp (&outRight[(size_t) i], &expectedRight, sizeof (float)), 0) << right[(size_t) i];
            }

            ASSERT_EQ (outLeft.back(), 9.0f);
            ASSERT_EQ (outRight.back(), 9.0f);
        }
    }
}

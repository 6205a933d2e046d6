/*
 * Compares the stack blur with a direct triangular sum that shares none of its running-sum
 * bookkeeping, so an error in one does not hide in the other. The scale tables are pinned first,
 * since both forms end in the same multiply and shift. Single lines are compared next, then whole
 * masks, and last come images the blur has to leave untouched. Results must match to the byte, so
 * rounding counts as much as shape.
 */
#include <gtest/gtest.h>

#include "gui/drawing/QRVStackBlur.h"
#include "tests/gui/drawing/ShadowReference.h"

#include <random>

TEST (StackBlurTest, ScaleTablesMatchThePublishedAnchorsAndApproximateTheKernelWeightFromAbove)
{
    struct Anchor
    {
        int radius;
        std::uint32_t multiplier;
        int shift;
    };

    // Entries of the published Stack Blur tables.
    // clang-format off
    const Anchor anchors[] = {
        { 0, 512, 9 },
        { 1, 512, 11 },
        { 2, 456, 12 },
        { 3, 512, 13 },
        { 4, 328, 13 },
        { 5, 456, 14 },
        { 8, 405, 15 },
        { 10, 271, 15 },
        { 22, 496, 18 },
        { 44, 259, 19 },
        { 253, 261, 24 },
        { 254, 259, 24 },
    };
    // clang-format on

    for (const auto& a : anchors)
    {
        EXPECT_EQ (QRVStackBlur::getMultiplier (a.radius), a.multiplier) << "radius " << a.radius;
        EXPECT_EQ (QRVStackBlur::getShift (a.radius), a.shift) << "radius " << a.radius;
    }

    // The weights of a kernel of radius r add up to (r + 1) squared. For r = 2 that is 9, and 255
    // * 9 * 456 >> 12 gives 255. The tightest fit is r = 254: 255 * 65025 * 259 = 4294576125, just
    // below 2^32 = 4294967296.
    for (int r = 0; r <= 254; ++r)
    {
        // A full kernel of 255s must give 255 again, and the largest sum must not overflow.
        const auto weight = (std::uint64_t) (r + 1) * (std::uint64_t) (r + 1);
        const auto full = (255 * weight * QRVStackBlur::getMultiplier (r)) >> QRVStackBlur::getShift (r);
        EXPECT_EQ (full, 255u) << "radius " << r;
        EXPECT_LT (255 * weight * QRVStackBlur::getMultiplier (r), std::uint64_t { 1 } << 32) << "radius " << r;
    }

    // Radii just outside 0..254 answer 0 instead of reading past the table.
    EXPECT_EQ (QRVStackBlur::getMultiplier (255), 0u);
    EXPECT_EQ (QRVStackBlur::getMultiplier (-1), 0u);
}

TEST (StackBlurTest, RunningSumsGiveExactlyTheDirectTriangularSumForEveryLengthAndRadius)
{
    std::mt19937 random (7);
    std::uniform_int_distribution<int> byte (0, 255);

    for (const int radius : { 2, 3, 7, 16, 33, 254 })
    {
        // Lengths below the radius make most taps fall on a repeated end sample. With length 1
        // every tap reads the same sample, which must come out unchanged.
        for (const int length : { 1, 2, 3, 5, 17, 64, 300, 700 })
        {
            std::vector<std::uint8_t> line ((size_t) length);
            ShadowReference::Plane expected ((size_t) length);

            for (int i = 0; i < length; ++i)
                expected[(size_t) i] = line[(size_t) i] = (std::uint8_t) byte (random);

            QRVStackBlur::blurLine (line.data(), length, 1, radius);
            ShadowReference::blurLine (expected.data(), length, 1, radius);

            for (int i = 0; i < length; ++i)
                ASSERT_EQ ((int) line[(size_t) i], expected[(size_t) i])
                    << "radius " << radius << ", length " << length << ", sample " << i;
        }
    }
}

TEST (StackBlurTest, MaskIsBlurredRowsFirstThenColumnsWithTheRadiusClampedToTwo)
{
    struct Case
    {
        int width, height, radius;
    };
    // Radii 0 and 1 are raised to 2 and 300 is lowered to 254. The 7 x 90 mask is narrower than
    // its 23-sample kernel, so rows and columns meet the ends differently.
    const Case cases[] = { { 40, 30, 0 }, { 40, 30, 1 }, { 40, 30, 2 }, { 7, 90, 11 }, { 3, 3, 300 } };

    std::mt19937 random (11);
    std::uniform_int_distribution<int> byte (0, 255);

    for (const auto& c : cases)
    {
        juce::Image mask (juce::Image::SingleChannel, c.width, c.height, true);
        {
            const juce::Image::BitmapData data (mask, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    *data.getPixelPointer (x, y) = (std::uint8_t) byte (random);
        }

        // The blur works in place, so the reference has to copy the bytes before blurMask runs.
        auto expected = ShadowReference::planeOf (mask);
        ShadowReference::blur (expected, c.width, c.height, c.radius);

        QRVStackBlur::blurMask (mask, c.radius);

        EXPECT_EQ (ShadowReference::planeOf (mask), expected)
            << c.width << " x " << c.height << ", radius " << c.radius;
    }
}

TEST (StackBlurTest, ImagesThatAreNotMasksAreLeftAlone)
{
    juce::Image argb (juce::Image::ARGB, 8, 8, true);
    argb.setPixelAt (4, 4, juce::Colours::white);

    // A blur of radius 4 would spread the white pixel into its neighbour at (3, 4), which must
    // stay transparent.
    QRVStackBlur::blurMask (argb, 4);

    EXPECT_EQ (argb.getPixelAt (4, 4), juce::Colours::white);
    EXPECT_EQ (argb.getPixelAt (3, 4).getAlpha(), 0);

    juce::Image none;
    // A null image has no pixels to compare; the call only has to return.
    QRVStackBlur::blurMask (none, 4);
}

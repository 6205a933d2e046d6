/*
 * Checks the downscaling of opaque pictures in two ways: a plain picture must keep its exact
 * colour in every pixel, and a two-coloured one must match JUCE's own high-quality rescaling in
 * all but the last column. The source pictures are built in memory, 800 x 864 and without an alpha
 * channel. Unusable input must give an invalid image.
 */
#include <gtest/gtest.h>

#include "gui/drawing/QRVImageRescaling.h"
#include "tests/support/GuiSnapshots.h"

namespace
{
    /** An opaque picture of the editor background's size: a plain colour, or left and right
        halves in two colours. */
    juce::Image opaquePicture (juce::Colour left, juce::Colour right)
    {
        // The pixels are not cleared here, so the two fills must cover the whole width between
        // them: 400 + 400 = 800.
        juce::Image picture (juce::Image::RGB, 800, 864, false);
        picture.clear ({ 0, 0, 400, 864 }, left);
        picture.clear ({ 400, 0, 400, 864 }, right);
        return picture;
    }

    /** The first pixel whose colour differs from the expected one, or an empty string. */
    juce::String firstPixelOtherThan (const juce::Image& image, juce::Colour expected)
    {
        // The result names the position and the colour, so a failed comparison with the empty
        // string shows where the picture went wrong.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getARGB() != expected.getARGB())
                    return juce::String (x) + ", " + juce::String (y) + ": "
                           + image.getPixelAt (x, y).toDisplayString (true);

        return {};
    }
}

TEST (QRVImageRescaling, EveryPixelOfAPlainPictureKeepsItsColourUpToTheLastColumn)
{
    const auto colour = juce::Colour (0xff292e35);
    const auto picture = opaquePicture (colour, colour);

    // 600 x 648 is the editor's 150 %; the others are fractional scales of the same picture.
    for (const auto size : { juce::Point<int> (600, 648),
                             juce::Point<int> (500, 540),
                             juce::Point<int> (333, 360),
                             juce::Point<int> (799, 863) })
    {
        // The two axes need not scale alike: 333 / 800 is 0.41625, while 360 / 864 is about
        // 0.41667.
        SCOPED_TRACE (size.toString());
        const auto scaled = QRVImageRescaling::rescaledOpaque (picture, size.x, size.y);
        ASSERT_EQ (scaled.getBounds(), juce::Rectangle<int> (size.x, size.y));
        EXPECT_EQ (scaled.getFormat(), juce::Image::RGB);
        EXPECT_EQ (firstPixelOtherThan (scaled, colour), juce::String()) << "a pixel blended with what lay beneath";
    }
}

TEST (QRVImageRescaling, ResamplesAsJucesHighQualityRescalingWhereThatCoversThePixel)
{
    // The edge between the colours, at column 400, lands at 300 after scaling by 0.75. A plain
    // picture could not show a difference between two filters there.
    const auto picture = opaquePicture (juce::Colour (0xff20242a), juce::Colour (0xffe4e4eb));
    const auto ours = QRVImageRescaling::rescaledOpaque (picture, 600, 648);
    const auto juces = picture.rescaled (600, 648, juce::Graphics::highResamplingQuality);
    ASSERT_TRUE (GuiSnapshots::write (ours, "image-rescaling-600x648"));

    int differing = 0;

    // Column 599 is left out, as the comparison holds only where JUCE's result covers the pixel
    // fully. Counting gives one failure message instead of up to 388152.
    for (int y = 0; y < 648; ++y)
        for (int x = 0; x < 599; ++x)
            differing += ours.getPixelAt (x, y) != juces.getPixelAt (x, y) ? 1 : 0;

    EXPECT_EQ (differing, 0) << "left of the last column the two agree pixel for pixel";
}

TEST (QRVImageRescaling, AnInvalidPictureOrSizeGivesAnInvalidImage)
{
    const auto picture = opaquePicture (juce::Colours::white, juce::Colours::white);
    // Each call has just one bad argument, so no check can hide behind another.
    EXPECT_FALSE (QRVImageRescaling::rescaledOpaque ({}, 10, 10).isValid());
    EXPECT_FALSE (QRVImageRescaling::rescaledOpaque (picture, 0, 10).isValid());
    EXPECT_FALSE (QRVImageRescaling::rescaledOpaque (picture, 10, -1).isValid());
}

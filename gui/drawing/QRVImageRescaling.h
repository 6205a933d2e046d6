#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    Resampling a picture to another pixel size once, so that it can then be drawn one to one.

    Threading: any thread; the functions keep no state.
*/
namespace QRVImageRescaling
{
    /** The picture resampled to width x height pixels with high quality, in the picture's pixel
        format, with every pixel defined. juce::Image::rescaled leaves an opaque target uncleared
        while the renderer covers its last column only in part, so that column would blend with
        whatever the memory held; here it is the picture's own, as every other column. Returns an
        invalid image for an invalid picture or a size below one pixel. */
    juce::Image rescaledOpaque (const juce::Image& picture, int width, int height);
}

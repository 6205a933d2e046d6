#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

/**
    The Stack Blur of single-channel images that soft shadows are made from.

    Stack Blur approximates a Gaussian by two passes of a triangular kernel: every row from left to
    right, then every column from top to bottom. Each output byte is the kernel's weighted sum scaled
    by a multiplier and a right shift in place of a division, so the cost per pixel does not depend
    on the radius. Pure functions: any thread may call them on an image no other thread touches.
*/
namespace QRVStackBlur
{
    /** The smallest and largest radius the blur works with; other radii are clamped to these. */
    constexpr int minRadius = 2;
    constexpr int maxRadius = 254;

    /** The multiplier for a radius 0..254: with getShift it replaces the division of a weighted
        sum by (radius + 1) squared. Returns 0 for a radius outside 0..254. */
    std::uint32_t getMultiplier (int radius) noexcept;

    /** The right shift that goes with getMultiplier; 0 for a radius outside 0..254. */
    int getShift (int radius) noexcept;

    /** Blurs one line of bytes in place with the given radius (already in 2..254): `step` is the
        distance in bytes between neighbouring samples. Samples beyond either end repeat the end
        sample. Does nothing for fewer than one sample. */
    void blurLine (std::uint8_t* line, int numSamples, int step, int radius) noexcept;

    /** Blurs a single-channel image in place: its rows, then its columns, with the radius clamped
        to 2..254. Does nothing for an image that is not single-channel or is empty. */
    void blurMask (juce::Image& mask, int radius);
}

#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <vector>

/**
    An independent, direct form of the shadow blur for the tests: each output sample is the full
    triangular-weighted sum over 2r + 1 samples (ends repeated), scaled by the multiplier and
    shift of that radius. No running sums, no circular stack.
*/
namespace ShadowReference
{
    using Plane = std::vector<int>; ///< row-major bytes of a width x height mask

    inline std::uint32_t multiplierFor (int r)
    {
        const auto divisor = (std::uint64_t) (r + 1) * (std::uint64_t) (r + 1);
        return (std::uint32_t) std::ceil (std::ldexp (1.0, (int) std::ceil (std::log2 (256.0 * (double) divisor + 1.0)))
                                          / (double) divisor);
    }

    inline int shiftFor (int r)
    {
        const auto divisor = (double) (r + 1) * (double) (r + 1);
        return (int) std::ceil (std::log2 (256.0 * divisor + 1.0));
    }

    inline void blurLine (int* samples, int n, int step, int r)
    {
        std::vector<int> in ((size_t) n);
        for (int i = 0; i < n; ++i)
            in[(size_t) i] = samples[i * step];

        const auto mul = (std::uint64_t) multiplierFor (r);
        const auto shift = shiftFor (r);

        for (int x = 0; x < n; ++x)
        {
            std::uint64_t sum = 0;
            for (int k = -r; k <= r; ++k)
                sum += (std::uint64_t) (r + 1 - std::abs (k))
                       * (std::uint64_t) in[(size_t) juce::jlimit (0, n - 1, x + k)];

            samples[x * step] = (int) ((sum * mul) >> shift);
        }
    }

    /** Rows first, then columns, radius clamped to 2..254 as the renderer does. */
    inline void blur (Plane& plane, int width, int height, int radius)
    {
        const auto r = juce::jlimit (2, 254, radius);

        for (int y = 0; y < height; ++y)
            blurLine (plane.data() + y * width, width, 1, r);

        for (int x = 0; x < width; ++x)
            blurLine (plane.data() + x, height, width, r);
    }

    /** The bytes of a single-channel image. */
    inline Plane planeOf (const juce::Image& mask)
    {
        Plane plane ((size_t) (mask.getWidth() * mask.getHeight()));
        const juce::Image::BitmapData data (mask, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < data.height; ++y)
            for (int x = 0; x < data.width; ++x)
                plane[(size_t) (y * data.width + x)] = *data.getPixelPointer (x, y);

        return plane;
    }
}

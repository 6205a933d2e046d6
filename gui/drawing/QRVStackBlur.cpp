#include "gui/drawing/QRVStackBlur.h"

#include <array>

namespace QRVStackBlur
{
    namespace
    {
        struct ScaleEntry
        {
            std::uint32_t multiplier = 0;
            int shift = 0;
        };

        // The published Stack Blur tables: for a radius r the weights of the kernel add up to
        // (r + 1)^2, and multiplier / 2^shift approximates its reciprocal from above with the
        // smallest shift that keeps the multiplier above 256 (so 456 and 12 for radius 2, 259 and
        // 24 for radius 254).
        constexpr ScaleEntry makeEntry (int radius)
        {
            const auto divisor = (std::uint64_t) (radius + 1) * (std::uint64_t) (radius + 1);
            int shift = 0;

            while ((std::uint64_t { 1 } << shift) <= 256 * divisor)
                ++shift;

            const auto power = std::uint64_t { 1 } << shift;
            return { (std::uint32_t) ((power + divisor - 1) / divisor), shift };
        }

        constexpr auto makeTable()
        {
            std::array<ScaleEntry, maxRadius + 1> table {};

            for (int r = 0; r <= maxRadius; ++r)
                table[(size_t) r] = makeEntry (r);

            return table;
        }

        constexpr auto scaleTable = makeTable();

        static_assert (scaleTable[2].multiplier == 456 && scaleTable[2].shift == 12);
        static_assert (scaleTable[254].multiplier == 259 && scaleTable[254].shift == 24);
    }

    std::uint32_t getMultiplier (int radius) noexcept
    {
        return radius >= 0 && radius <= maxRadius ? scaleTable[(size_t) radius].multiplier : 0;
    }

    int getShift (int radius) noexcept
    {
        return radius >= 0 && radius <= maxRadius ? scaleTable[(size_t) radius].shift : 0;
    }

    void blurLine (std::uint8_t* line, int numSamples, int step, int radius) noexcept
    {
        if (numSamples < 1)
            return;

        const auto multiplier = (std::uint64_t) scaleTable[(size_t) radius].multiplier;
        const auto shift = scaleTable[(size_t) radius].shift;
        const int stackSize = 2 * radius + 1;
        const int last = numSamples - 1;

        // The stack holds the 2r + 1 samples under the kernel; the sums are the weighted sum and
        // the plain sums of the samples entering (right half) and leaving (left half) the kernel.
        std::array<std::uint8_t, 2 * maxRadius + 1> stack;
        std::uint32_t sum = 0, sumIn = 0, sumOut = 0;

        const auto first = line[0];
        for (int i = 0; i <= radius; ++i)
        {
            stack[(size_t) i] = first;
            sum += first * (std::uint32_t) (i + 1);
            sumOut += first;
        }

        for (int i = 1; i <= radius; ++i)
        {
            const auto sample = line[(size_t) (juce::jmin (i, last) * step)];
            stack[(size_t) (i + radius)] = sample;
            sum += sample * (std::uint32_t) (radius + 1 - i);
            sumIn += sample;
        }

        int stackPointer = radius;
        int readIndex = juce::jmin (radius, last);

        // Writing in place is safe: the read position never falls behind the write position.
        for (int x = 0; x < numSamples; ++x)
        {
            line[(size_t) (x * step)] = (std::uint8_t) ((sum * multiplier) >> shift);

            sum -= sumOut;

            auto stackStart = stackPointer + stackSize - radius;
            if (stackStart >= stackSize)
                stackStart -= stackSize;

            sumOut -= stack[(size_t) stackStart];

            if (readIndex < last)
                ++readIndex;

            const auto incoming = line[(size_t) (readIndex * step)];
            stack[(size_t) stackStart] = incoming;
            sumIn += incoming;
            sum += sumIn;

            if (++stackPointer >= stackSize)
                stackPointer = 0;

            const auto centre = stack[(size_t) stackPointer];
            sumOut += centre;
            sumIn -= centre;
        }
    }

    void blurMask (juce::Image& mask, int radius)
    {
        if (! mask.isValid() || mask.getFormat() != juce::Image::SingleChannel)
            return;

        const auto r = juce::jlimit (minRadius, maxRadius, radius);
        const juce::Image::BitmapData data (mask, juce::Image::BitmapData::readWrite);

        for (int y = 0; y < data.height; ++y)
            blurLine (data.getLinePointer (y), data.width, data.pixelStride, r);

        for (int x = 0; x < data.width; ++x)
            blurLine (data.getPixelPointer (x, 0), data.height, data.lineStride, r);
    }
}

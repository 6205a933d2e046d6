/*
 * Holds a peak finder to the exact result of JUCE's own buffer magnitude. A table of fill
 * functions puts awkward values into a block, and the main test runs each one over many lengths,
 * start offsets and positions, comparing bit patterns. A second test uses fixed numbers to check
 * the channel, the length and the buffer's cleared flag.
 */
#include <gtest/gtest.h>

#include "dsp/QRVPeakMagnitude.h"

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace
{
    // Comparing floats directly would fail for two equal NaNs and accept +0 for -0. The bit
    // pattern settles both, and memcpy is a well-defined way to read it.
    std::uint32_t bitsOf (float x)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof (bits));
        return bits;
    }

    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto infinity = std::numeric_limits<float>::infinity();
    // Lies below the smallest normal float, about 1.18e-38, so it counts as zero when denormals
    // are flushed.
    constexpr auto subnormal = 1.0e-40f;

    /** Fills a block of length n; position p picks the place of a special sample. */
    struct Pattern
    {
        const char* name;
        // The vector arrives already sized, and p must be a valid index into it. The block is
        // never empty.
        std::function<void (std::vector<float>&, int p, std::mt19937&)> fill;
    };

    const Pattern patterns[] {
        { "noise",
          [] (auto& x, int, auto& r) {
              std::uniform_real_distribution<float> d (-1.0f, 1.0f);
              for (auto& v : x)
                  v = d (r);
          } },
        { "+0", [] (auto& x, int, auto&) { std::fill (x.begin(), x.end(), 0.0f); } },
        { "-0", [] (auto& x, int, auto&) { std::fill (x.begin(), x.end(), -0.0f); } },
        { "-0 with one +0",
          [] (auto& x, int p, auto&) {
              std::fill (x.begin(), x.end(), -0.0f);
              x[(size_t) p] = 0.0f;
          } },
        { "+0 with one -0",
          [] (auto& x, int p, auto&) {
              std::fill (x.begin(), x.end(), 0.0f);
              x[(size_t) p] = -0.0f;
          } },
        { "one subnormal",
          [] (auto& x, int p, auto&) {
              // Everything else is a zero, so the peak depends on this one negative subnormal and
              // on whether it is flushed.
              std::fill (x.begin(), x.end(), -0.0f);
              x[(size_t) p] = -subnormal;
          } },
        { "subnormals",
          [] (auto& x, int p, auto&) {
              std::fill (x.begin(), x.end(), subnormal);
              x[(size_t) p] = -2.0f * subnormal;
          } },
        { "peak among tiny",
          [] (auto& x, int p, auto&) {
              std::fill (x.begin(), x.end(), subnormal);
              // The peak is negative, so a search for the largest signed value would miss it and
              // return a subnormal.
              x[(size_t) p] = -0.5f;
          } },
        { "equal +-peaks",
          [] (auto& x, int p, auto& r) {
              std::uniform_real_distribution<float> d (-0.1f, 0.1f);
              for (auto& v : x)
                  v = d (r);
              x[(size_t) p] = -0.75f;
              // Written last, so for p = 0 the positive peak replaces the negative one and the
              // block has a single peak.
              x[0] = 0.75f;
          } },
        { "NaN in noise",
          [] (auto& x, int p, auto& r) {
              std::uniform_real_distribution<float> d (-1.0f, 1.0f);
              for (auto& v : x)
                  v = d (r);
              // Comparisons with NaN are false, so what a scan returns depends on where the NaN
              // sits and on the order of comparisons. That is why its position is varied.
              x[(size_t) p] = nan;
          } },
        { "-NaN in zeros",
          [] (auto& x, int p, auto&) {
              std::fill (x.begin(), x.end(), 0.0f);
              x[(size_t) p] = -nan;
          } },
        { "NaN only", [] (auto& x, int, auto&) { std::fill (x.begin(), x.end(), nan); } },
        { "-infinity",
          [] (auto& x, int p, auto& r) {
              std::uniform_real_distribution<float> d (-1.0f, 1.0f);
              for (auto& v : x)
                  v = d (r);
              x[(size_t) p] = -infinity;
          } },
        { "infinity and NaN",
          [] (auto& x, int p, auto&) {
              std::fill (x.begin(), x.end(), 0.25f);
              x[(size_t) p] = infinity;
              // For p = 0 this overwrites the infinity, leaving a NaN followed by 0.25 in the rest
              // of the block.
              x[0] = nan;
          } },
    };
}

TEST (QRVPeakMagnitude, GivesTheBufferMagnitudesBitsForEveryBlock)
{
    // Lengths around the four-sample steps, start offsets for JUCE's aligned and unaligned scans,
    // the special sample at every position, with and without denormals flushed.
    const int lengths[] { 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 16, 31, 32, 37 };
    // The fixed seed repeats the same noise on every run, so a failure can be reproduced from its
    // message.
    std::mt19937 random (7);

    for (const bool flush : { false, true })
    {
        // A pointer lets the guard exist in one pass and not the other. It lasts to the end of the
        // pass, so both magnitudes are computed in the same floating-point mode.
        std::unique_ptr<juce::ScopedNoDenormals> noDenormals;

        if (flush)
            noDenormals = std::make_unique<juce::ScopedNoDenormals>();

        for (const auto& pattern : patterns)
            for (const auto n : lengths)
                for (int offset = 0; offset < 4; ++offset)
                    for (int p = 0; p < n; ++p)
                    {
                        // The eight spare samples leave room for the largest offset, 3. Offsets 0
                        // to 3 cover every place within a four-sample step, whatever the alignment
                        // of the allocation.
                        std::vector<float> storage ((size_t) (n + 8), 0.0f), block ((size_t) n);
                        pattern.fill (block, p, random);
                        std::copy (block.begin(), block.end(), storage.begin() + offset);

                        float* channels[] { storage.data() + offset };
                        // This constructor refers to the given memory without copying, so the
                        // offset really reaches the code under test and the storage must outlive
                        // the buffer.
                        const juce::AudioBuffer<float> buffer (channels, 1, n);

                        ASSERT_EQ (bitsOf (QRVPeakMagnitude::of (buffer, 0, n)), bitsOf (buffer.getMagnitude (0, 0, n)))
                            << pattern.name << ", length " << n << ", offset " << offset << ", position " << p
                            << (flush ? ", denormals flushed" : "");
                    }
    }
}

TEST (QRVPeakMagnitude, ReadsOnlyTheGivenChannelAndLength)
{
    // A cleared buffer reads 0 whatever its storage holds; samples past the length never count.
    juce::AudioBuffer<float> buffer (2, 16);

    // Channel 0 holds 0.125 and channel 1 holds 0.25 up to sample 11; from sample 12 on both are 4
    // higher. Reading the wrong channel or one sample too many gives a clearly different peak.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 16; ++i)
            buffer.setSample (c, i, 0.125f * (float) (c + 1) + (i >= 12 ? 4.0f : 0.0f));

    EXPECT_EQ (QRVPeakMagnitude::of (buffer, 0, 12), 0.125f);
    EXPECT_EQ (QRVPeakMagnitude::of (buffer, 1, 12), 0.25f);
    EXPECT_EQ (QRVPeakMagnitude::of (buffer, 1, 0), buffer.getMagnitude (1, 0, 0));

    // Refilling the vector directly bypasses the buffer, so its cleared flag stays set while the
    // memory holds 0.5.
    std::vector<float> stale (16, 0.5f);
    float* channels[] { stale.data() };
    juce::AudioBuffer<float> cleared (channels, 1, 16);
    cleared.clear();
    std::fill (stale.begin(), stale.end(), 0.5f);

    ASSERT_TRUE (cleared.hasBeenCleared());
    EXPECT_EQ (QRVPeakMagnitude::of (cleared, 0, 16), 0.0f);
}

#include <gtest/gtest.h>

#include "dsp/QRVFewSampleCopy.h"

#include <cstring>
#include <limits>
#include <vector>

namespace
{
    /** A two-channel buffer of 8 samples holding distinct values, or cleared. */
    juce::AudioBuffer<float> filled (float offset, bool cleared)
    {
        juce::AudioBuffer<float> buffer (2, 8);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 8; ++i)
                buffer.setSample (c, i, offset + (float) (10 * c + i));

        if (cleared)
            buffer.clear();

        return buffer;
    }

    std::vector<float> samplesOf (const juce::AudioBuffer<float>& buffer)
    {
        std::vector<float> samples;

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            samples.insert (samples.end(),
                            buffer.getReadPointer (c),
                            buffer.getReadPointer (c) + buffer.getNumSamples());

        return samples;
    }
}

TEST (QRVFewSampleCopy, CopiesAsJuceDoesForEveryLengthAndClearedFlag)
{
    // Lengths on both sides of the in-line copies, sources and destinations cleared or not, a
    // source offset: the samples and the destination's cleared flag as juce::AudioBuffer::copyFrom
    // leaves them.
    for (const auto sourceCleared : { false, true })
    {
        for (const auto destinationCleared : { false, true })
        {
            for (int n = 0; n <= 6; ++n)
            {
                SCOPED_TRACE (testing::Message() << "source cleared " << sourceCleared << ", destination cleared "
                                                 << destinationCleared << ", " << n << " samples");
                const auto source = filled (100.0f, sourceCleared);
                auto expected = filled (0.5f, destinationCleared), actual = filled (0.5f, destinationCleared);

                expected.copyFrom (1, 0, source, 0, 2, n);
                QRVFewSampleCopy::copyFrom (actual, 1, source, 0, 2, n);

                EXPECT_EQ (actual.hasBeenCleared(), expected.hasBeenCleared());
                EXPECT_EQ (samplesOf (actual), samplesOf (expected));

                std::vector<float> raw (8, -1.0f), rawExpected = raw;
                juce::FloatVectorOperations::copy (rawExpected.data(), source.getReadPointer (1), n);
                QRVFewSampleCopy::copy (raw.data(), source.getReadPointer (1), n);
                EXPECT_EQ (raw, rawExpected);
            }
        }
    }
}

TEST (QRVFewSampleCopy, ClearsAndSumsWithZeroAsJuceDoesForEveryLength)
{
    // Values a copy keeps and a sum with zero does not: a negative zero, a NaN with a payload, an
    // infinity and a denormal, with the short and the vector lengths.
    const juce::uint32 nanBits = 0x7fc01234u;
    float nan = 0.0f;
    std::memcpy (&nan, &nanBits, sizeof (nan));
    const float values[] {
        -0.0f, std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::infinity(), -1.5f, nan, -0.0f,
        0.25f
    };

    for (int n = 0; n <= 7; ++n)
    {
        SCOPED_TRACE (testing::Message() << n << " samples");
        std::vector<float> expected (8, 7.0f), actual = expected;

        juce::FloatVectorOperations::clear (expected.data(), n);
        juce::FloatVectorOperations::add (expected.data(), values, n);
        QRVFewSampleCopy::sumWithZero (actual.data(), values, n);
        EXPECT_EQ (0, std::memcmp (actual.data(), expected.data(), sizeof (float) * expected.size()));

        expected.assign (8, 7.0f);
        actual = expected;
        juce::FloatVectorOperations::clear (expected.data(), n);
        QRVFewSampleCopy::clear (actual.data(), n);
        EXPECT_EQ (actual, expected);
    }
}

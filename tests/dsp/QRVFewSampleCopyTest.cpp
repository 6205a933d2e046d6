#include <gtest/gtest.h>

#include "dsp/QRVFewSampleCopy.h"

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

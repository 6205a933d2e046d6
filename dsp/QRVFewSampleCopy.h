#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/**
    The copies of the audio path with a short way for a block of a few samples: under four samples
    the values are moved one by one in line, a call to JUCE's vector copy (and the library's
    memcpy behind it) costing more than the samples. Each has exactly the effect of the JUCE call
    it stands for, a buffer's cleared flag included.

    Threading: no state; any thread.
*/
namespace QRVFewSampleCopy
{
    /** juce::FloatVectorOperations::copy (destination, source, n). */
    inline void copy (float* destination, const float* source, int n) noexcept
    {
        if (n >= 4)
        {
            juce::FloatVectorOperations::copy (destination, source, n);
            return;
        }

        if (n > 0)
            destination[0] = source[0];

        if (n > 1)
            destination[1] = source[1];

        if (n > 2)
            destination[2] = source[2];
    }

    /** juce::FloatVectorOperations::clear (destination, n). */
    inline void clear (float* destination, int n) noexcept
    {
        if (n >= 4)
        {
            juce::FloatVectorOperations::clear (destination, n);
            return;
        }

        constexpr float zeros[3] {};
        copy (destination, zeros, n);
    }

    /** juce::FloatVectorOperations::clear (destination, n), then juce::FloatVectorOperations::add
        (destination, source, n): each value added to zero, which makes a negative zero positive
        (and, with denormals treated as zero, a denormal zero), as a copy would not. */
    inline void sumWithZero (float* destination, const float* source, int n) noexcept
    {
        if (n >= 4)
        {
            juce::FloatVectorOperations::clear (destination, n);
            juce::FloatVectorOperations::add (destination, source, n);
            return;
        }

        if (n > 0)
            destination[0] = 0.0f + source[0];

        if (n > 1)
            destination[1] = 0.0f + source[1];

        if (n > 2)
            destination[2] = 0.0f + source[2];
    }

    /** destination.copyFrom (destinationChannel, 0, source, sourceChannel, sourceStart, n) for a
        source that is another buffer or another channel. */
    inline void copyFrom (juce::AudioBuffer<float>& destination,
                          int destinationChannel,
                          const juce::AudioBuffer<float>& source,
                          int sourceChannel,
                          int sourceStart,
                          int n) noexcept
    {
        if (n >= 4)
        {
            destination.copyFrom (destinationChannel, 0, source, sourceChannel, sourceStart, n);
            return;
        }

        if (n <= 0)
            return;

        // A cleared source leaves zeros, written only where the destination is not cleared itself.
        if (source.hasBeenCleared())
        {
            if (! destination.hasBeenCleared())
                clear (destination.getWritePointer (destinationChannel), n);

            return;
        }

        copy (destination.getWritePointer (destinationChannel), source.getReadPointer (sourceChannel, sourceStart), n);
    }
}

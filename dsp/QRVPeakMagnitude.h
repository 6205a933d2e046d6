#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/**
    A block's peak for the meters, with juce::AudioBuffer::getMagnitude's bits in every case, at
    less cost in code and time for ordinary blocks.

    Threading: no state; any thread.
*/
namespace QRVPeakMagnitude
{
    /** The largest |sample| of the channel's first numSamples samples: exactly what
        buffer.getMagnitude (channel, 0, numSamples) returns, a cleared buffer's 0 included.

        One pass of |x| maxima answers when it finds a positive peak and no NaN: such a peak is
        the one value getMagnitude can return. Blocks whose peak is zero (the zero's sign follows
        JUCE's order of comparisons) or flushes to zero and blocks holding a NaN are scanned by
        JUCE; blocks under four samples take JUCE's scalar comparisons in line. */
    float of (const juce::AudioBuffer<float>& buffer, int channel, int numSamples) noexcept;
}

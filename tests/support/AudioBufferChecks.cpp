/*
 * Stops at the first NaN or infinite sample; a buffer without channels or samples passes.
 */
#include "tests/support/AudioBufferChecks.h"

#include <cmath>

namespace AudioBufferChecks
{
    bool allFinite (const juce::AudioBuffer<float>& buffer)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (c, i)))
                    return false;

        return true;
    }
}

#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

#include "foundation/interfaces/QRVProcessorAccess.h"

/**
    The processor's private two-channel copy of the host input, the signal the graph works on.

    What it copies follows the layout of the owner's main input bus as it was at the last
    prepare(): a mono input feeds both channels, a stereo input feeds them one to one; without a
    main input, or with any other layout, the copy is silent.

    Threading: prepare() where the owner prepares, fill() on the audio thread.
*/
class QRVInputCopy : public QRVProcessorAccess
{
public:
    /** An empty two-channel buffer. */
    explicit QRVInputCopy (QRVProcessorInterface* processorInterface);

    /** Sizes the copy for blocks of up to maximumBlockSize samples (the content is not kept) and
        takes the main input bus's present layout. Allocates when the size grows. */
    void prepare (int maximumBlockSize);

    /** Copies numSamples samples from startSample of the host buffer into the start of the copy.
        numSamples must not exceed the prepared size. Allocates nothing. */
    void fill (const juce::AudioBuffer<float>& hostBuffer, int startSample, int numSamples) noexcept;

    /** True when the copy of this host buffer would be its channels 0 and 1 as they are: the main
        input is stereo in those two channels and the buffer is not marked cleared (which a copy
        would read as silence). The caller may then render those channels in place instead. */
    bool wouldCopyAsTheyAre (const juce::AudioBuffer<float>& hostBuffer) const noexcept
    {
        return sources[0] == 0 && sources[1] == 1 && hostBuffer.getNumChannels() >= 2 && ! hostBuffer.hasBeenCleared();
    }

    /** The copy: two channels of the prepared size. */
    juce::AudioBuffer<float> buffer { 2, 0 };

private:
    std::array<int, 2> sources { -1, -1 }; // the host channel each channel copies, -1 for silence

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVInputCopy)
};

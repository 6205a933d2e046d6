#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

/**
    The play position of a piece of a host's block, for the VST2 wrapper, which processes a block
    longer than its temporary channels in pieces (its patch in cmake/patches/). Header only, no
    state: callable from any thread.
*/
namespace TarvexPiecePosition
{
    /** Where a host would report the play position for a block that starts offset samples into
        the block whose position is given, at the given rate: the time in samples and in seconds,
        the host's time, the musical position (at the block's tempo) and the start of the last bar
        (when the musical position crosses a bar line of the block's time signature) move on by
        that span. A field the host left out stays out, and one that cannot be moved without
        another (the musical position without a tempo, the bar start without a time signature)
        stays as the host reported it. */
    inline juce::AudioPlayHead::PositionInfo startingAt (juce::AudioPlayHead::PositionInfo position,
                                                         juce::int64 offset,
                                                         double sampleRate)
    {
        if (offset == 0 || ! (sampleRate > 0.0))
            return position;

        const auto seconds = (double) offset / sampleRate;

        if (const auto time = position.getTimeInSamples())
            position.setTimeInSamples (*time + offset);

        if (const auto time = position.getTimeInSeconds())
            position.setTimeInSeconds (*time + seconds);

        if (const auto hostTime = position.getHostTimeNs())
            position.setHostTimeNs (*hostTime + (uint64_t) std::llround (seconds * 1.0e9));

        const auto ppq = position.getPpqPosition();
        const auto bpm = position.getBpm();

        if (! ppq.hasValue() || ! bpm.hasValue())
            return position;

        const auto piecePpq = *ppq + seconds * *bpm / 60.0;
        position.setPpqPosition (piecePpq);

        const auto barStart = position.getPpqPositionOfLastBarStart();
        const auto signature = position.getTimeSignature();

        if (barStart.hasValue() && signature.hasValue() && signature->numerator > 0 && signature->denominator > 0)
        {
            // A bar is numerator notes of 1/denominator, in quarter notes.
            const auto barLength = 4.0 * signature->numerator / signature->denominator;
            const auto barsCrossed = std::floor ((piecePpq - *barStart) / barLength);

            if (barsCrossed >= 1.0)
                position.setPpqPositionOfLastBarStart (*barStart + barsCrossed * barLength);
        }

        return position;
    }
}

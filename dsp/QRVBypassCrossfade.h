#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/**
    What a host's bypass switch does to a two-channel signal. While bypassed the output is the
    input delayed by the processor's latency, so the host's delay compensation lines it up as it
    lines up the processed output; each switch crossfades linearly between the processed and the
    delayed dry signal over crossfadeSeconds. The owner keeps processing while bypassed, so the
    processed signal a switch back returns to is current and brings no transient of its own.

    For each piece of a block, capture() the input before it is processed in place, then blend()
    the processed piece of the same length into the output.

    Threading: prepare() allocates and runs while no block is processed; the other members run on
    the audio thread (or one thread at a time) and allocate nothing.
*/
class QRVBypassCrossfade
{
public:
    /** The length of the crossfade of a switch either way. */
    static constexpr double crossfadeSeconds = 0.01;

    QRVBypassCrossfade() = default;

    /** Makes room for pieces of up to maximumBlockSize samples and delays of up to maximumDelay
        samples, and clears the delayed input as if only silence had come before, or, with
        keepDelayedInput, keeps the input of the last maximumDelay samples (as far as the new room
        holds them), so that the delayed input goes on where it stopped, and a crossfade under way
        with it, and a move of the delay under way: at the same delay, or moving to another with
        moveDelay(). The crossfade lasts crossfadeSeconds at sampleRate (at least one sample);
        without keepDelayedInput a crossfade or a move under way ends where it was heading.
        Allocates only when the room grows, or to keep the input. */
    void prepare (double sampleRate, int maximumBlockSize, int maximumDelay, bool keepDelayedInput = false);

    /** The delay of the dry signal in samples, limited to 0 .. the prepared maximumDelay. A
        change takes effect from the next capture(), at once. */
    void setDelay (int samples) noexcept;

    /** As setDelay, but where the delayed input is heard, the next capture() starts a linear
        crossfade over crossfadeSeconds from the input at the old delay to the input at the new
        one, so that the output does not jump. A move asked for while another runs waits for
        that one's end and then starts from its target; of several such, only the last is made.
        Nothing is faded while the output is the processed signal and stays so. */
    void moveDelay (int samples) noexcept;

    /** The delay last set or moved to: where the dry signal's delay ends up. */
    int getDelay() const noexcept { return targetDelay; }

    /** Where the output is heading: the delayed input (true) or the processed signal. A change
        starts a crossfade from wherever the output stands. */
    void setBypassed (bool shouldBeBypassed) noexcept { bypassed = shouldBeBypassed; }
    bool isBypassed() const noexcept { return bypassed; }

    /** Puts the output where the switch says at once, without a crossfade: for the start of a
        stream, when no output came before that a crossfade could start from. */
    void settleOn (bool shouldBeBypassed) noexcept
    {
        bypassed = shouldBeBypassed;
        fadePosition = bypassed ? fadeLength : 0;
    }

    /** True while the output is the processed signal and stays so: nothing of the input is
        heard. */
    bool isSettledProcessed() const noexcept { return fadePosition == 0 && ! bypassed; }

    /** The length of a crossfade in samples at the prepared rate, at least one. */
    int getCrossfadeLength() const noexcept { return fadeLength; }

    /** The share of the delayed input in the output after the last blend(): 0 processed, 1
        bypassed, in between while crossfading. */
    float getDryShare() const noexcept { return (float) fadePosition / (float) fadeLength; }

    /** Takes numSamples samples (at most the prepared block size) of both input channels. */
    void capture (const float* const* input, int numSamples) noexcept;

    /** Mixes the delayed input of the last capture() into the first numChannels (at most 2)
        channels of the processed output, numSamples of them, as the crossfade stands. A
        settled bypass writes the delayed input exactly; a settled processed output stays as it
        is. */
    void blend (float* const* output, int numChannels, int numSamples) noexcept;

private:
    /** blend() while the delay moves: per sample, the input at both delays. */
    void blendWhileMoving (float* const* output, int numChannels, int numSamples) noexcept;
    /** Starts the move from the delay reached to targetDelay. */
    void startMove() noexcept;

    // The input history, a ring per channel: the last maximumDelay samples before the piece in
    // progress, then the piece.
    juce::AudioBuffer<float> history { 2, 0 };
    int capacity = 1;
    int writePosition = 0;
    int pieceStart = 0;
    int pieceReadStart = 0;          // where the piece's delayed input starts
    bool pieceCapturedWhole = false; // whether the piece's input was kept whole, for blend()
    int maximumDelay = 0;
    int delay = 0;

    // A move of the delay: the input at the delay before it fades out over the samples left.
    int previousDelay = 0;
    int moveRemaining = 0;
    int targetDelay = 0;            // the newest delay asked for, moved to once a move under way ends
    int piecePreviousReadStart = 0; // where the piece's input at the previous delay starts

    bool bypassed = false;
    int fadeLength = 1;   // samples
    int fadePosition = 0; // 0 processed .. fadeLength bypassed

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVBypassCrossfade)
};

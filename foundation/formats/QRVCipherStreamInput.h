#pragma once

#include <juce_core/juce_core.h>

/** An input stream that unscrambles the maker's own audio files while they are read.

    Every byte of such a file is the byte of an ordinary WAV or MP3 file combined with one
    fixed key byte by exclusive or. Since every byte is treated alike the stream keeps no
    state of its own: seeking anywhere and reading from there gives the unscrambled bytes
    of that position. Position, length and exhaustion are the source's.
*/
class QRVCipherStreamInput : public juce::InputStream
{
public:
    /** The key byte of the maker's own scrambled files. Scrambling and unscrambling are the
        same operation: each byte is combined with this key by exclusive or.
    */
    static constexpr juce::uint8 keyByte = 0xa5;

    /** Reads from source; deletes it when destroyed if ownsSource is true. A null source
        reads as an empty stream.
    */
    QRVCipherStreamInput (juce::InputStream* source, bool ownsSource);

    /** Deletes the source when this stream owns it. */
    ~QRVCipherStreamInput() override;

    /** Makes this stream delete its source when destroyed (or stop doing so). */
    void setOwnsSource (bool shouldOwnSource) noexcept { ownsSource = shouldOwnSource; }

    /** The source's total length. */
    juce::int64 getTotalLength() override;

    /** The source's answer. */
    bool isExhausted() override;

    /** Reads from the source and unscrambles exactly the bytes it delivered; returns the
        source's count unchanged (0 or less when nothing was read).
    */
    int read (void* destBuffer, int maxBytesToRead) override;

    /** The source's position. */
    juce::int64 getPosition() override;

    /** Moves the source to newPosition; returns the source's result. */
    bool setPosition (juce::int64 newPosition) override;

private:
    bool ownsSource;
    juce::InputStream* source;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVCipherStreamInput)
};

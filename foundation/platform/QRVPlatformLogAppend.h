#pragma once

#include <juce_core/juce_core.h>

/**
    The system calls under the shared log file, which instances in many processes write at once.
    Each record reaches the file in one append (POSIX: O_APPEND; Windows: a handle opened for
    FILE_APPEND_DATA only), so a record written by another process is never overwritten or cut into.
    Appends hold a shared lock on the file and a trim holds an exclusive one (POSIX: flock; Windows:
    LockFileEx on a byte far beyond any real end, so that the lock never stands in a write's way),
    so a trim never runs while a record is half written, and the records appended while it waits
    come after it.

    No state; callable from any thread but the audio thread. Every failing call fills reason with
    the system's own words for it.
*/
namespace QRVPlatformLogAppend
{
    /** Appends the bytes at the file's end, creating the file when it is missing. */
    bool append (const juce::File& file, const void* data, size_t numBytes, juce::String& reason);

    /** What a trim did. */
    enum class TrimOutcome
    {
        unchanged, // missing, not a plain file, or not above the size limit
        trimmed,   // cut to its tail
        failed     // above the limit, but it could not be read or rewritten
    };

    /** When the file is larger than sizeLimit, rewrites it in place with its last bytesToKeep bytes
        from the first whole line in them on: a line that began before them goes completely. */
    TrimOutcome trim (const juce::File& file, juce::int64 sizeLimit, int bytesToKeep, juce::String& reason);

    /** Where, in a tail read from a file, the first whole line starts: 0 when the byte before the
        tail (precedingByte) ended a line, otherwise just after the tail's first line feed, or the
        tail's size when it holds none. */
    size_t firstWholeLine (const char* tail, size_t size, char precedingByte) noexcept;
}

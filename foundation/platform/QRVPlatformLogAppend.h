#pragma once

#include <juce_core/juce_core.h>

/**
    The system calls under the shared log file, which instances in many processes write at once.
    Each record reaches the file in one append (POSIX: O_APPEND; Windows: a write at the end-of-file
    offset), so a record written by another process is never overwritten or cut into. Appends and
    trims each hold an exclusive lock on the file while they run (POSIX: flock; Windows: LockFileEx
    on a byte far beyond any real end, so that the lock never stands in a write's way), so a trim
    never runs while a record is half written, a record that fails half way can be taken back
    before anyone appends behind it, and the records appended while a trim waits come after it.

    No state; callable from any thread but the audio thread. Every failing call fills reason with
    the system's own words for it.
*/
namespace QRVPlatformLogAppend
{
    /** What a trim did. */
    enum class TrimOutcome
    {
        unchanged, // missing, not a plain file, or not above the size limit
        trimmed,   // cut to its tail
        failed     // above the limit, but it could not be read or rewritten
    };

    /** What an append did. */
    enum class AppendOutcome
    {
        written,          // the record is at the file's end, and the file within its size limit
        writtenUntrimmed, // the record is at the file's end, but the file stays above its limit
        failed            // the record is not in the file, nor any part of it
    };

    /** Appends the bytes at the file's end, creating the file when it is missing. A record the file
        does not take whole (a full disk) is cut off again, so the file ends as it did before it.
        When the record takes the file above sizeLimit, the file is trimmed as trim() does, before
        the lock is let go. A file system that offers no lock still gets the appends, but then
        neither takes back a failed one nor trims. */
    AppendOutcome append (const juce::File& file,
                          const void* data,
                          size_t numBytes,
                          juce::int64 sizeLimit,
                          int bytesToKeep,
                          juce::String& reason);

    /** When the file is larger than sizeLimit, rewrites it in place with its last bytesToKeep bytes
        from the first whole line in them on: a line that began before them goes completely,
        unless no whole line starts in them (see firstKeptByte). */
    TrimOutcome trim (const juce::File& file, juce::int64 sizeLimit, int bytesToKeep, juce::String& reason);

    /** Where, in a tail read from a file, the kept part starts: 0 when the byte before the tail
        (precedingByte) ended a line; otherwise just after the tail's first line feed, when a byte
        follows it. When no line starts inside the tail, a trim still keeps the tail, from its first
        byte that does not continue a UTF-8 sequence begun before it: never nothing. */
    size_t firstKeptByte (const char* tail, size_t size, char precedingByte) noexcept;
}

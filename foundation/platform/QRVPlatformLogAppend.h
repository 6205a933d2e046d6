#pragma once

#include <juce_core/juce_core.h>

/**
    The system calls under the shared log file, which instances in many processes write at once.
    Each record reaches the file in one append (POSIX: one write of a descriptor opened with
    O_APPEND; Windows: a write at the end-of-file offset), which the local file systems carry out
    whole against every other append: a record written by another process is never overwritten or
    cut into, whether or not either writer holds the lock below.

    Appends and trims take an exclusive lock on the file (POSIX: flock; Windows: LockFileEx on a
    byte far beyond any real end, so that the lock never stands in a write's way), so a trim never
    runs while a record is half written, and a record that fails half way can be taken back before
    anyone appends behind it. No call waits for that lock longer than lockWaitMs: a process stopped
    while it holds it (a debugger, SIGSTOP, a frozen cgroup) must not hold up any other. An append
    that does not get it in that time writes under a shared lock when it can have one at once, or
    else without a lock, in a single write; it neither takes back a failed record nor trims (the
    next append that holds the lock trims instead), and what a full disk takes of a failed record
    is ended with a line feed over its last byte, so that nothing is joined to it. Once the lock
    has been found held past the wait, later calls of this library try it once without waiting,
    until one gets it again. A file system that offers no lock is written as one whose lock is held.

    Callable from any thread but the audio thread, which must not wait at all. The one piece of
    state (whether the lock was last found held past the wait) is atomic. Every failing call fills
    reason with the system's own words for it.
*/
namespace QRVPlatformLogAppend
{
    /** The longest an append or trim waits for another process to let go of the file's lock. */
    constexpr int lockWaitMs = 100;

    /** What a trim did. */
    enum class TrimOutcome
    {
        unchanged, // missing, not a plain file, or not above the size limit
        trimmed,   // cut to its tail
        deferred,  // above the limit, but another process held the lock: the next locked append trims
        failed     // above the limit, but it could not be read or rewritten
    };

    /** What an append did. */
    enum class AppendOutcome
    {
        written,          // the record is at the file's end; the file is within its size limit, or its
                          // trim is left to an append that gets the lock
        writtenUntrimmed, // the record is at the file's end, but the file stays above its limit
        failed            // the record is not in the file whole: what reached the file of it was
                          // taken back, or, without the lock, ended with a line feed
    };

    /** Appends the bytes at the file's end, creating the file when it is missing; anything but a
        regular file there is not written (failed). Holding the lock, what the file took of a
        record it did not take whole (a full disk) is cut off again while nothing follows it (an
        append without the lock may have), else ended with a line feed; when the record takes the
        file above sizeLimit, the file is trimmed as trim() does, before the lock is let go. */
    AppendOutcome append (const juce::File& file,
                          const void* data,
                          size_t numBytes,
                          juce::int64 sizeLimit,
                          int bytesToKeep,
                          juce::String& reason);

    /** When the file is larger than sizeLimit, rewrites it in place with its last bytesToKeep bytes
        from the first whole line in them on: a line that began before them goes completely,
        unless no whole line starts in them (see firstKeptByte). Records that appends without the
        lock add meanwhile are kept behind them. Waits for the lock as append() does, and leaves
        the file to a later append (deferred) when it stays held. */
    TrimOutcome trim (const juce::File& file, juce::int64 sizeLimit, int bytesToKeep, juce::String& reason);

    /** Where, in a tail read from a file, the kept part starts: 0 when the byte before the tail
        (precedingByte) ended a line; otherwise just after the tail's first line feed, when a byte
        follows it. When no line starts inside the tail, a trim still keeps the tail, from its first
        byte that does not continue a UTF-8 sequence begun before it: never nothing. */
    size_t firstKeptByte (const char* tail, size_t size, char precedingByte) noexcept;
}

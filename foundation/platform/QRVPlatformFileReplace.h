#pragma once

#include <juce_core/juce_core.h>

/**
    The system calls under a checked save: a new temporary file beside the target, written and
    checked piece by piece, flushed to the disk and closed, then put in the target's place in one
    step, so that the target is either the old file or the whole new one.

    POSIX: open with O_CREAT | O_EXCL, write, fsync, close and rename (the folder is synced after
    it). Windows: CreateFileW with CREATE_NEW, WriteFile, FlushFileBuffers, CloseHandle and
    ReplaceFileW, or MoveFileExW with MOVEFILE_WRITE_THROUGH when there is no target yet.

    A target that is a symbolic link stays one: the file at the end of its links is replaced, from
    a temporary file in that file's own folder (so the rename stays on one file system), and a link
    that leads to no file yet gets one. POSIX follows the links one by one, as the system does, and
    fails with ELOOP after as many as the system follows; Windows asks the system where the path
    ends (GetFinalPathNameByHandleW), and saves under the path itself when no file is there yet. A
    file with other hard links gets a new file under this one name; the other names keep the old
    contents.

    Every failing call fills reason with the system's own words for it. No state beyond the
    Temporary a caller holds; one Temporary belongs to one thread at a time.
*/
namespace QRVPlatformFileReplace
{
    /** A temporary file that is being written. */
    struct Temporary
    {
        juce::File file;
        juce::int64 handle = -1;
        juce::File target; // the file it replaces: the path given, or where its links lead
    };

    /** Finds the file the target's links lead to, and creates an empty temporary file in its
        folder, named after it with a leading dot, with its permission bits where the system has
        them. */
    bool create (const juce::File& target, Temporary& temporary, juce::String& reason);

    /** Writes all the bytes. */
    bool write (Temporary& temporary, const void* data, size_t numBytes, juce::String& reason);

    /** Flushes the file to the disk and closes it. */
    bool finish (Temporary& temporary, juce::String& reason);

    /** Puts the finished temporary file in its target's place in one step; the temporary file's
        name is gone afterwards. */
    bool replace (const Temporary& temporary, juce::String& reason);

    /** Closes the temporary file when it is still open and deletes it. */
    void discard (Temporary& temporary);
}

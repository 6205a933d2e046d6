#pragma once

#include <juce_core/juce_core.h>

/**
    Reads small data files (settings, presets) that anyone may have replaced with something else.
    Only a regular file is read, after its links are resolved: a device, a pipe, a socket or a
    folder is refused without being waited on, and a file above the caller's size cap is refused
    without being read.

    POSIX opens the file without blocking and checks it with fstat; Windows opens it with
    CreateFileW and checks it with GetFileType and GetFileInformationByHandle. No state; callable
    from any thread.
*/
namespace QRVPlatformFileRead
{
    /** What became of a read. */
    enum class Outcome
    {
        read,       // the whole file is in the block
        missing,    // nothing by that name
        notRegular, // a device, pipe, socket, folder or anything else that is not plain data
        tooLarge,   // larger than the cap
        unreadable  // there, but it could not be opened or read
    };

    /** Reads the whole regular file into result (emptied first) if it holds at most maxBytes. */
    Outcome readRegularFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& result);

    /** A few words for a log line: "is not a regular file", "is larger than 8 MiB", ... */
    juce::String describe (Outcome outcome, size_t maxBytes);
}

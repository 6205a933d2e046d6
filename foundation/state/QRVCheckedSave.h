#pragma once

#include <juce_core/juce_core.h>

#include "foundation/platform/QRVPlatformFileReplace.h"

/**
    The one way the product saves a file of its own (the settings, and everything else it keeps in
    its folder but the log): the new content goes into a temporary file beside the target, every
    write, the flush to the disk and the close are checked, and only then does the temporary file
    take the target's place, in one step. A full disk, a read-only folder or any other failure
    leaves the old file as it was, byte for byte, removes the temporary file, writes one ERROR
    record naming the file and the system's reason to the log, and tells the caller.

    A target that is a symbolic link stays one: the file at the end of its links takes the new
    content (see QRVPlatformFileReplace).

    The content may be handed over in one piece (replaceWithData, replaceWithText) or written in
    pieces (write, then commit); a save that is not committed is discarded when it ends.

    Threads: one object per save, used by one thread; any thread but the audio thread.
*/
class QRVCheckedSave
{
public:
    /** Starts a save of the target: creates the temporary file beside it. */
    explicit QRVCheckedSave (const juce::File& target);

    /** Discards an uncommitted save: the target stays as it was and the temporary file goes. */
    ~QRVCheckedSave();

    /** Appends bytes to the new content; false once anything has failed. */
    bool write (const void* data, size_t numBytes);

    /** Flushes and closes the new content and puts it in the target's place. True when the target
        now holds exactly what was written; otherwise the failure is logged and the target is
        unchanged. */
    bool commit();

    /** True once a step has failed. */
    bool hasFailed() const noexcept { return reason.isNotEmpty(); }

    /** The system's words for the failure; empty while nothing failed. */
    const juce::String& getFailureReason() const noexcept { return reason; }

    /** Saves the bytes as the target's whole content. */
    static bool replaceWithData (const juce::File& target, const void* data, size_t numBytes);

    /** Saves the text as juce::File::replaceWithText does with its defaults: UTF-8 without a
        byte-order mark, every line end written as CR LF. */
    static bool replaceWithText (const juce::File& target, const juce::String& text);

    QRVCheckedSave (const QRVCheckedSave&) = delete;
    QRVCheckedSave& operator= (const QRVCheckedSave&) = delete;

private:
    void fail (const char* step, const juce::String& why);

    juce::File target;
    QRVPlatformFileReplace::Temporary temporary;
    juce::String reason;
    bool committed = false;
};

/*
 * Runs one save as a sequence: the constructor creates the temporary file, write appends to it,
 * and commit finishes it and swaps it in. The failure reason doubles as the state: once it is set,
 * write and commit return false without touching the disk, so the first failure is the one logged.
 */
#include "foundation/state/QRVCheckedSave.h"
#include "foundation/logging/QRVLogFile.h"
#include "foundation/logging/QRVLogLevel.h"

QRVCheckedSave::QRVCheckedSave (const juce::File& targetFile) : target (targetFile)
{
    juce::String why;

    if (target.getFullPathName().isEmpty())
        fail ("starting", "the file has no path");
    else if (target.isDirectory())
        fail ("starting", "a folder has the file's name");
    else if (! QRVPlatformFileReplace::create (target, temporary, why))
        fail ("creating a temporary file", why);
}

QRVCheckedSave::~QRVCheckedSave()
{
    // After a failure, fail has already discarded the temporary file, so discard runs a second
    // time here.
    if (! committed)
        QRVPlatformFileReplace::discard (temporary);
}

bool QRVCheckedSave::write (const void* data, size_t numBytes)
{
    if (hasFailed() || committed)
        return false;

    juce::String why;

    // Zero bytes skip the platform call and still succeed, so committing without any content saves
    // an empty file.
    if (numBytes > 0 && ! QRVPlatformFileReplace::write (temporary, data, numBytes, why))
        fail ("writing", why);

    return ! hasFailed();
}

bool QRVCheckedSave::commit()
{
    // A second commit returns false even when the first one succeeded.
    if (hasFailed() || committed)
        return false;

    juce::String why;

    // Finishing must come before replacing, or the target could be swapped for content that has
    // not fully reached the disk.
    if (! QRVPlatformFileReplace::finish (temporary, why))
        fail ("flushing to the disk", why);
    else if (! QRVPlatformFileReplace::replace (temporary, why))
        fail ("replacing the old file", why);
    else
        committed = true;

    return committed;
}

void QRVCheckedSave::fail (const char* step, const juce::String& why)
{
    // Must never be empty, because hasFailed tests this text.
    reason = why.isNotEmpty() ? why : juce::String ("unknown reason");
    QRVPlatformFileReplace::discard (temporary);

    // One record per failed save; it bypasses the threshold as the folder-access records do.
    appendLogLine (formatLogLine ("COULD NOT SAVE " + target.getFullPathName() + " (" + step + "): " + reason
                                      + "; THE FILE ON DISK IS UNCHANGED",
                                  QRVLogLevel::error,
                                  std::nullopt,
                                  std::nullopt));
}

bool QRVCheckedSave::replaceWithData (const juce::File& target, const void* data, size_t numBytes)
{
    QRVCheckedSave save (target);
    // When write fails, commit is not tried.
    return save.write (data, numBytes) && save.commit();
}

bool QRVCheckedSave::replaceWithText (const juce::File& target, const juce::String& text)
{
    juce::MemoryOutputStream bytes;
    bytes.writeText (text, false, false, "\r\n");
    return replaceWithData (target, bytes.getData(), bytes.getDataSize());
}

#pragma once

#include <juce_core/juce_core.h>

/**
    Where a downloaded installer lives and when it counts as ready. The installer of a version is
    "Tarvex v<version>.exe" in the version's folder inside the Updates folder; beside it, our own
    completed download leaves a record of the file's size and SHA-256. Only a file that matches
    its record is ready: a partial, foreign or altered file counts as absent.

    No state; callable from any thread (the hashing reads the whole file, so not the message
    thread).
*/
namespace QRVInstallerFiles
{
    /** The installer file of a version, or juce::File() when the version is not a plain version
        or its file would not lie in a version folder directly inside the Updates folder. Nothing
        may be written or deleted for a version that gives juce::File(). */
    juce::File locate (const juce::String& version);

    /** The record beside an installer: its file name followed by ".sha256". */
    juce::File getRecordFile (const juce::File& installer);

    /** Whether the installer exists as a file whose size and SHA-256 match its record. */
    bool isReady (const juce::File& installer);

    /** Writes the record of the installer as it is now; false when it could not be written. */
    bool writeRecord (const juce::File& installer);

    /** Whether the file is the installer or its record (what a clean-up of the folder keeps). */
    bool belongsToInstaller (const juce::File& file, const juce::File& installer);
}

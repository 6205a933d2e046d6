/*
 * Decides whether an installer on disk is the one recorded when it was written. writeRecord stores
 * the file's hash and size in a sibling text file; isReady parses that text strictly and compares
 * it with the file as it is now, treating a mismatch as not ready.
 */
#include "network/QRVInstallerFiles.h"
#include "notices/QRVVersionBookkeeping.h"
#include "foundation/platform/QRVProductFolders.h"
#include "foundation/state/QRVCheckedSave.h"

#include <juce_cryptography/juce_cryptography.h>
#include <cstring>

namespace
{
    constexpr const char* sizeKey = "size ";
    constexpr const char* hashKey = "sha256 ";

    juce::String describe (juce::int64 size, const juce::String& hash)
    {
        // For a file of 1000 bytes the second line is "size 1000". isReady relies on this order,
        // the hash first.
        return juce::String (hashKey) + hash + "\n" + sizeKey + juce::String (size) + "\n";
    }

    juce::String hashOf (const juce::File& file) { return juce::SHA256 (file).toHexString(); }
}

namespace QRVInstallerFiles
{
    juce::File locate (const juce::String& version)
    {
        if (! isPlainVersion (version))
            return {};

        const auto installer = getInstallerFile (version);
        const auto updates = getUpdatesFolder();

        // The folder two levels up must be the Updates folder itself, so a version can neither
        // climb out of it nor nest deeper.
        if (installer.getParentDirectory().getParentDirectory() != updates || ! installer.isAChildOf (updates))
            return {};

        return installer;
    }

    juce::File getRecordFile (const juce::File& installer)
    {
        return installer.getSiblingFile (installer.getFileName() + ".sha256");
    }

    bool isReady (const juce::File& installer)
    {
        const auto record = getRecordFile (installer);

        // A record is two short lines; anything longer is not ours.
        if (! installer.existsAsFile() || ! record.existsAsFile() || record.getSize() > 256)
            return false;

        const auto lines = juce::StringArray::fromLines (record.loadFileAsString().trimEnd());

        if (lines.size() != 2 || ! lines[0].startsWith (hashKey) || ! lines[1].startsWith (sizeKey))
            return false;

        const auto hash = lines[0].substring ((int) strlen (hashKey));
        const auto sizeText = lines[1].substring ((int) strlen (sizeKey));

        // A SHA-256 is 64 hex digits, in lower case as toHexString writes them. The size is
        // compared before the hash, so a truncated file is rejected without being read in full.
        if (hash.length() != 64 || ! hash.containsOnly ("0123456789abcdef") || sizeText.isEmpty()
            || ! sizeText.containsOnly ("0123456789") || sizeText.getLargeIntValue() != installer.getSize())
            return false;

        return hashOf (installer) == hash;
    }

    bool writeRecord (const juce::File& installer)
    {
        if (! installer.existsAsFile())
            return false;

        return QRVCheckedSave::replaceWithText (getRecordFile (installer),
                                                describe (installer.getSize(), hashOf (installer)));
    }

    bool belongsToInstaller (const juce::File& file, const juce::File& installer)
    {
        return file == installer || file == getRecordFile (installer);
    }
}

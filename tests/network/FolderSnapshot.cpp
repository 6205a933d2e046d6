/*
 * Walks a folder tree once into a map from relative path to a short description, so that comparing
 * two trees is comparing two maps. The differences are worked out from the maps alone, without
 * going back to the disk.
 */
#include "tests/network/FolderSnapshot.h"

#include <juce_cryptography/juce_cryptography.h>

FolderSnapshot::FolderSnapshot (const juce::File& root, const juce::Array<juce::File>& excluded)
{
    const auto isExcluded = [&] (const juce::File& f) {
        for (auto& e : excluded)
            if (f == e || f.isAChildOf (e))
                return true;

        return false;
    };

    for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFilesAndDirectories))
    {
        const auto& file = entry.getFile();

        // The iterator still descends into an excluded folder; its contents are dropped one by one
        // by the isAChildOf test.
        if (isExcluded (file))
            continue;

        // A file's text starts with its size, so it cannot equal "folder": a file replaced by a
        // folder of the same name counts as changed.
        entries[file.getRelativePathFrom (root)] =
            entry.isDirectory() ? juce::String ("folder")
                                : juce::String (file.getSize()) + " " + juce::SHA256 (file).toHexString();
    }
}

juce::String FolderSnapshot::describeDifferences (const FolderSnapshot& before, const FolderSnapshot& after)
{
    juce::String text;

    for (const auto& [path, what] : after.entries)
    {
        const auto found = before.entries.find (path);

        if (found == before.entries.end())
            text << "added: " << path << "\n";
        else if (found->second != what)
            text << "changed: " << path << "\n";
    }

    // The first pass sees just the paths in after, so those that vanished need this second one.
    for (const auto& [path, what] : before.entries)
        if (after.entries.count (path) == 0)
            text << "removed: " << path << "\n";

    return text;
}

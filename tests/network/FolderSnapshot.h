#pragma once

#include <juce_core/juce_core.h>
#include <map>

/**
    What a folder tree holds: every file and folder below the root by relative path, with each
    file's size and content hash. Subtrees and files named as excluded are left out, so that two
    snapshots taken around an action compare equal when nothing outside them changed.
*/
class FolderSnapshot
{
public:
    FolderSnapshot (const juce::File& root, const juce::Array<juce::File>& excluded);

    bool operator== (const FolderSnapshot& other) const { return entries == other.entries; }
    bool operator!= (const FolderSnapshot& other) const { return ! operator== (other); }

    /** The entries of one that the other lacks or holds differently, one per line. */
    static juce::String describeDifferences (const FolderSnapshot& before, const FolderSnapshot& after);

private:
    std::map<juce::String, juce::String> entries;
};

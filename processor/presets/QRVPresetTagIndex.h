#pragma once

#include <juce_core/juce_core.h>
#include <map>

#include "foundation/interfaces/QRVProcessorAccess.h"

class QRVPresetFavourites;

/**
    The tags of every preset file in the packs of the "Presets" folder, built once when the
    processor is created.

    Each direct sub-folder of "Presets" is a pack; every "*.xml" file in a pack or, recursively, in
    its sub-folders is indexed (files lying directly in "Presets" are not). A file's tags are the
    ";"-separated TAGS attribute of its "Meta" element ("ERROR" when the attribute is missing),
    without "Favorites", plus "Favorites" when the favourites list holds the file. A file that does
    not parse, or has no "Meta", gets an empty list. Symbolic links are followed, but never round a
    cycle. Paths compare ignoring case on every platform.

    Not changed after construction, so any thread may read it.
*/
class QRVPresetTagIndex : public QRVProcessorAccess
{
public:
    /** Orders files by their full paths, ignoring case. */
    struct PathLessIgnoringCase
    {
        bool operator() (const juce::File& a, const juce::File& b) const
        {
            return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0;
        }
    };

    using Index = std::map<juce::File, juce::StringArray, PathLessIgnoringCase>;

    /** Scans the "Presets" folder. The favourites must outlive the index. */
    QRVPresetTagIndex (QRVProcessorInterface* processorInterface, QRVPresetFavourites* favourites);

    /** The tags of one preset file, worked out as the index does (used for every indexed file). */
    static juce::StringArray readTags (const juce::XmlElement* presetXml,
                                       const juce::File& file,
                                       const QRVPresetFavourites& favourites);

    /** Every indexed file with its tags. */
    const Index& getIndex() const noexcept { return index; }

    /** The tags of an indexed file; empty for a file that is not indexed. */
    juce::StringArray getTags (const juce::File& file) const;

private:
    QRVPresetFavourites* favourites;
    Index index;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVPresetTagIndex)
};

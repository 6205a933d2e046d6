/*
 * Scans the preset folders once, at construction, and keeps a map from each preset file to its
 * tags, which getTags then looks up without touching the disk.
 */
#include "processor/presets/QRVPresetTagIndex.h"

#include "foundation/logging/QRVLogLevel.h"
#include "foundation/logging/QRVLogStream.h"
#include "processor/presets/QRVPresetFavourites.h"
#include "foundation/platform/QRVProductFolders.h"
#include "foundation/state/QRVSafeXml.h"
#include "foundation/state/QRVStateKeys.h"

namespace
{
    const juce::String favouritesTag { "Favorites" };

    // Takes its argument by value, so it sorts a copy. Directory listings come in no guaranteed
    // order, and sorting makes the scan and its log repeatable.
    juce::Array<juce::File> sorted (juce::Array<juce::File> files)
    {
        files.sort();
        return files;
    }
}

QRVPresetTagIndex::QRVPresetTagIndex (QRVProcessorInterface* processorInterface, QRVPresetFavourites* favouritesToUse)
    : QRVProcessorAccess (processorInterface), favourites (favouritesToUse)
{
    jassert (favourites != nullptr);
    constexpr auto followLinks = juce::File::FollowSymlinks::noCycles;

    // Only direct subfolders count as packs, so a file lying loose in the presets folder is not
    // indexed. Within a pack the search goes into subfolders.
    for (const auto& pack :
         sorted (getPresetsFolder().findChildFiles (juce::File::findDirectories, false, "*", followLinks)))
    {
        for (const auto& file : sorted (pack.findChildFiles (juce::File::findFiles, true, "*.xml", followLinks)))
        {
            const auto parsed = QRVSafeXml::parseFile (file);

            if (parsed.element == nullptr)
                QRVLogStream::write (processor,
                                     QRVLogLevel::warn,
                                     "PRESET SKIPPED BY THE TAG INDEX: " + file.getFullPathName() + " "
                                         + parsed.problem);

            // A file that failed to parse still gets an entry: readTags turns the null element
            // into an empty list.
            index[file] = readTags (parsed.element.get(), file, *favourites);
        }
    }
}

juce::StringArray QRVPresetTagIndex::readTags (const juce::XmlElement* presetXml,
                                               const juce::File& file,
                                               const QRVPresetFavourites& favouriteFiles)
{
    const auto* meta = presetXml != nullptr ? presetXml->getChildByName (QRVStateKeys::meta) : nullptr;

    if (meta == nullptr)
        return {};

    juce::StringArray tags;
    tags.addTokens (meta->getStringAttribute (QRVStateKeys::tags, "ERROR"), ";", "");
    // The favourites tag follows the favourites list, not the file. "Bass;favorites" gives only
    // "Bass" for a file that is not a favourite, and "Bass" plus "Favorites" for one that is.
    tags.removeString (favouritesTag, true);

    if (favouriteFiles.contains (file))
        tags.add (favouritesTag);

    return tags;
}

juce::StringArray QRVPresetTagIndex::getTags (const juce::File& file) const
{
    // An unknown file gives the same empty list as a preset without tags, and find, unlike the
    // subscript operator, adds no entry.
    const auto found = index.find (file);
    return found != index.end() ? found->second : juce::StringArray();
}

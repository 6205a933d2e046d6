/*
 * Loads the favourites list once, at construction, and answers membership queries by comparing
 * paths. Each step falls back to empty text, so a failed read ends as an empty list, not an error.
 */
#include "processor/presets/QRVPresetFavourites.h"

#include "foundation/platform/QRVPlatformFileRead.h"
#include "foundation/platform/QRVProductFolders.h"
#include "foundation/state/QRVSafeXml.h"

QRVPresetFavourites::QRVPresetFavourites (QRVProcessorInterface* processorInterface)
    : QRVProcessorAccess (processorInterface)
{
    juce::MemoryBlock bytes;
    juce::String text;

    // A list of paths: anything larger than this is not ours.
    constexpr size_t maximumBytes = (size_t) 1 << 20;

    if (QRVPlatformFileRead::readRegularFile (getFavouritesFile(), maximumBytes, bytes)
        == QRVPlatformFileRead::Outcome::read)
        QRVSafeXml::decodeUtf8 (bytes.getData(), bytes.getSize(), text);

    juce::StringArray pieces;
    pieces.addTokens (text, ";", "");

    // The test comes first because juce::File expects an absolute path.
    for (const auto& piece : pieces)
        files.add (juce::File::isAbsolutePath (piece) ? juce::File (piece) : juce::File());
}

juce::File QRVPresetFavourites::getFavouritesFile() { return getProductFolder().getChildFile ("Favorites"); }

bool QRVPresetFavourites::contains (const juce::File& file) const
{
    const auto path = file.getFullPathName();

    // Pieces that were not absolute paths are stored as files with an empty path, so without this
    // check an empty file would match them and count as a favourite.
    if (path.isEmpty())
        return false;

    for (const auto& favourite : files)
        if (favourite.getFullPathName().equalsIgnoreCase (path))
            return true;

    return false;
}

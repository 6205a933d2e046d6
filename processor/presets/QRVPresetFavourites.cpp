#include "processor/presets/QRVPresetFavourites.h"

#include "processor/settings/QRVProductFolders.h"
#include "processor/state/QRVSafeXml.h"

QRVPresetFavourites::QRVPresetFavourites (QRVProcessorInterface* processorInterface)
    : QRVProcessorAccess (processorInterface)
{
    juce::MemoryBlock bytes;
    juce::String text;

    if (getFavouritesFile().loadFileAsData (bytes))
        QRVSafeXml::decodeUtf8 (bytes.getData(), bytes.getSize(), text);

    juce::StringArray pieces;
    pieces.addTokens (text, ";", "");

    for (const auto& piece : pieces)
        files.add (juce::File::isAbsolutePath (piece) ? juce::File (piece) : juce::File());
}

juce::File QRVPresetFavourites::getFavouritesFile()
{
    return getProductFolder().getChildFile ("Favorites");
}

bool QRVPresetFavourites::contains (const juce::File& file) const
{
    const auto path = file.getFullPathName();

    if (path.isEmpty())
        return false;

    for (const auto& favourite : files)
        if (favourite.getFullPathName().equalsIgnoreCase (path))
            return true;

    return false;
}

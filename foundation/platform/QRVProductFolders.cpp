/*
 * Builds the folder tree from the top down: each getter asks the one above it for its folder
 * first, so a call for the presets or updates folder checks and creates the maker and product
 * folders on the way.
 */
#include "foundation/platform/QRVProductFolders.h"
#include "foundation/platform/QRVPlatformFolders.h"

juce::File createFolderIfMissing (juce::File folder, bool createIfMissing)
{
    if (createIfMissing && (folder.getFullPathName().isEmpty() || ! folder.exists()))
        folder.createDirectory();

    return folder;
}

juce::File getMakerFolder()
{
    return createFolderIfMissing (QRVPlatformFolders::getCommonDataFolder().getChildFile ("Corvane"), true);
}

juce::File getProductFolder() { return createFolderIfMissing (getMakerFolder().getChildFile ("Tarvex"), true); }

juce::File getPresetsFolder() { return createFolderIfMissing (getProductFolder().getChildFile ("Presets"), true); }

juce::File getUpdatesFolder() { return createFolderIfMissing (getProductFolder().getChildFile ("Updates"), true); }

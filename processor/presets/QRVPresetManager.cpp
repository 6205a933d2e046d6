/*
 * Builds the preset objects together and hands out plain pointers to them. Ownership stays with
 * the manager, so a pointer from a getter is valid only while the manager lives.
 */
#include "processor/presets/QRVPresetManager.h"

// The tag index receives the favourites' raw pointer and reads it while being built, so favourites
// must be constructed first. Moving the member declarations would change that order, whatever this
// list says.
QRVPresetManager::QRVPresetManager (QRVProcessorInterface* processorInterface)
    : QRVProcessorAccess (processorInterface),
      favourites (std::make_unique<QRVPresetFavourites> (processorInterface)),
      tagIndex (std::make_unique<QRVPresetTagIndex> (processorInterface, favourites.get())),
      actions (std::make_unique<QRVPresetActions> (processorInterface)),
      packCatalogue (std::make_unique<QRVPresetPackCatalogue> (processorInterface)),
      browserState (std::make_unique<QRVPresetBrowserState> (processorInterface)),
      loadedPresetInfo (std::make_unique<QRVLoadedPresetInfo> (processorInterface))
{
}

QRVPresetManager::~QRVPresetManager() = default;

QRVPresetActions* QRVPresetManager::getPresetActions() { return actions.get(); }
QRVPresetTagIndex* QRVPresetManager::getPresetTagIndex() { return tagIndex.get(); }
QRVPresetFavourites* QRVPresetManager::getPresetFavourites() { return favourites.get(); }
QRVPresetPackCatalogue* QRVPresetManager::getPresetPackCatalogue() { return packCatalogue.get(); }
QRVPresetBrowserState* QRVPresetManager::getPresetBrowserState() { return browserState.get(); }
QRVLoadedPresetInfo* QRVPresetManager::getLoadedPresetInfo() { return loadedPresetInfo.get(); }

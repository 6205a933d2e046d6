#pragma once

#include <juce_core/juce_core.h>
#include <memory>

#include "processor/presets/QRVLoadedPresetInfo.h"
#include "processor/presets/QRVPresetActions.h"
#include "processor/presets/QRVPresetBrowserState.h"
#include "processor/presets/QRVPresetFavourites.h"
#include "foundation/interfaces/QRVPresetManagerInterface.h"
#include "processor/presets/QRVPresetPackCatalogue.h"
#include "processor/presets/QRVPresetTagIndex.h"
#include "foundation/interfaces/QRVProcessorAccess.h"

/**
    Owns the preset objects: the favourites (read from the "Favorites" file), the tag index of the
    "Presets" folder, the loader, two objects reserved for a preset browser and the loaded-preset
    record. All are built by the constructor, in that order, on the thread that creates the
    processor; favourites and tag index are not refreshed afterwards. The destructor deletes them
    in the reverse order.
*/
class QRVPresetManager : public QRVPresetManagerInterface,
                         public QRVProcessorAccess
{
public:
    explicit QRVPresetManager (QRVProcessorInterface* processorInterface);
    ~QRVPresetManager() override;

    QRVPresetActions* getPresetActions() override;
    QRVPresetTagIndex* getPresetTagIndex() override;
    QRVPresetFavourites* getPresetFavourites() override;
    QRVPresetPackCatalogue* getPresetPackCatalogue() override;
    QRVPresetBrowserState* getPresetBrowserState() override;
    QRVLoadedPresetInfo* getLoadedPresetInfo() override;

private:
    // Declaration order is construction order; destruction runs the other way.
    std::unique_ptr<QRVPresetFavourites> favourites;
    std::unique_ptr<QRVPresetTagIndex> tagIndex;
    std::unique_ptr<QRVPresetActions> actions;
    std::unique_ptr<QRVPresetPackCatalogue> packCatalogue;
    std::unique_ptr<QRVPresetBrowserState> browserState;
    std::unique_ptr<QRVLoadedPresetInfo> loadedPresetInfo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVPresetManager)
};

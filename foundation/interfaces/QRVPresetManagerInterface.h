#pragma once

class QRVPresetActions;
class QRVPresetTagIndex;
class QRVPresetFavourites;
class QRVPresetPackCatalogue;
class QRVPresetBrowserState;
class QRVLoadedPresetInfo;

/**
    The preset objects of the processor. Each getter returns the object the manager built when the
    processor was created; none is ever replaced, so the pointers stay valid for the processor's
    life. The order of the operations is the order of their virtual slots and must not change.
*/
class QRVPresetManagerInterface
{
public:
    virtual ~QRVPresetManagerInterface() = default;

    /** The loader of states and preset files. */
    virtual QRVPresetActions* getPresetActions() = 0;

    /** The tags of the preset files, indexed at creation. */
    virtual QRVPresetTagIndex* getPresetTagIndex() = 0;

    /** The favourite preset files, read at creation. */
    virtual QRVPresetFavourites* getPresetFavourites() = 0;

    /** Reserved for the pack listing of a preset browser; this product has none. */
    virtual QRVPresetPackCatalogue* getPresetPackCatalogue() = 0;

    /** Reserved for the state of a preset browser; this product has none. */
    virtual QRVPresetBrowserState* getPresetBrowserState() = 0;

    /** The record of the loaded preset. */
    virtual QRVLoadedPresetInfo* getLoadedPresetInfo() = 0;
};

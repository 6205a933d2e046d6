#pragma once

#include <juce_core/juce_core.h>

#include "foundation/interfaces/QRVProcessorAccess.h"

/**
    The user's favourite preset files, read once from the text file "Favorites" in the product
    folder: full paths separated by ";", nothing else. A missing, unreadable or non-UTF-8 file gives an empty
    list; a piece that is not an absolute path (a trailing ";" leaves an empty one) is kept as an
    empty file, which matches no preset.

    Built on the thread that creates the processor and not changed afterwards, so any thread may
    read it.
*/
class QRVPresetFavourites : public QRVProcessorAccess
{
public:
    /** Reads the product folder's "Favorites" file. */
    explicit QRVPresetFavourites (QRVProcessorInterface* processorInterface);

    /** The favourites file of the product folder. */
    static juce::File getFavouritesFile();

    /** True when the list holds the file; paths compare ignoring case on every platform. */
    bool contains (const juce::File& file) const;

    /** The files in the order the favourites file lists them. */
    const juce::Array<juce::File>& getFiles() const noexcept { return files; }

private:
    juce::Array<juce::File> files;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVPresetFavourites)
};

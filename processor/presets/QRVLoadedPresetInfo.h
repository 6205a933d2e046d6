#pragma once

#include <juce_core/juce_core.h>

#include "foundation/interfaces/QRVProcessorAccess.h"

/**
    The record of the loaded preset: its file, name, UID, pack and the version of the software that
    wrote it. Every accepted load writes it, and the state blob saves it with the host state.

    Written and read on the thread that loads or saves state (the message thread or the host's state
    thread); it has no lock of its own.
*/
class QRVLoadedPresetInfo : public QRVProcessorAccess
{
public:
    /** A record as resetLoadedPresetInfo leaves it. */
    explicit QRVLoadedPresetInfo (QRVProcessorInterface* processorInterface);

    /** No file, name "Default", UID "NA", no pack, version "1.0.0". */
    void resetLoadedPresetInfo();

    juce::File presetFile;
    juce::String name;
    juce::String uid;
    juce::String pack;
    juce::String version;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVLoadedPresetInfo)
};

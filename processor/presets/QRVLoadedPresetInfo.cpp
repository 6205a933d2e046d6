/*
 * Puts the loaded-preset record into its default state, both at construction and on each later
 * reset.
 */
#include "processor/presets/QRVLoadedPresetInfo.h"

QRVLoadedPresetInfo::QRVLoadedPresetInfo (QRVProcessorInterface* processorInterface)
    : QRVProcessorAccess (processorInterface)
{
    resetLoadedPresetInfo();
}

void QRVLoadedPresetInfo::resetLoadedPresetInfo()
{
    presetFile = juce::File();
    name = "Default";
    uid = "NA";
    pack = {};
    version = "1.0.0";
}

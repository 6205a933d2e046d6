#pragma once

#include <juce_core/juce_core.h>

/** Keys of the record of the active preset in the saved state. */
namespace SessionPresetKeys
{
    extern const juce::String sessionPresetMeta; ///< tag of the record's element
    extern const juce::String presetFilePath;    ///< full path of the preset's file
    extern const juce::String presetFilePack;
    extern const juce::String presetFileName;
    extern const juce::String presetFileUid;
}

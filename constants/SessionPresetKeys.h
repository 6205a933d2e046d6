#pragma once

#include <juce_core/juce_core.h>

/** Keys of the record of the active preset in the saved state. */
namespace SessionPresetKeys
{
    static const juce::String sessionPresetMeta { "session_preset_meta" }; ///< tag of the record's element
    static const juce::String presetFilePath    { "preset_file_path" };    ///< full path of the preset's file
    static const juce::String presetFilePack    { "preset_file_pack" };
    static const juce::String presetFileName    { "preset_file_name" };
    static const juce::String presetFileUid     { "preset_file_uid" };
}

/*
 * Holds the texts that saved states carry as keys; altering one stops it matching states saved
 * earlier.
 */
#include "constants/SessionPresetKeys.h"

namespace SessionPresetKeys
{
    const juce::String sessionPresetMeta { "session_preset_meta" };
    const juce::String presetFilePath { "preset_file_path" };
    const juce::String presetFilePack { "preset_file_pack" };
    const juce::String presetFileName { "preset_file_name" };
    const juce::String presetFileUid { "preset_file_uid" };
}

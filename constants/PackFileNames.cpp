/*
 * Defines three file names used in a pack, one of them joined from a shared extension at load.
 */
#include "constants/PackFileNames.h"

namespace PackFileNames
{
    const juce::String packDescription { "pack.json" };
    const juce::String primaryImage { "primary_image.png" };
    // The extension brings its own dot, so the result is "preview.cv_mp3". Entry 0 of that list
    // decides the name.
    const juce::String preview = "preview" + OwnFormatExtensions::OwnMp3Extensions[0];
}

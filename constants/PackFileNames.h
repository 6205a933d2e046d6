#pragma once

#include "constants/OwnFormatExtensions.h"

/** File names inside a content pack. The preview file carries the compressed own-format
    extension, taken from this file's copy of OwnFormatExtensions.
*/
namespace PackFileNames
{
    static const juce::String packDescription  { "pack.json" };
    static const juce::String primaryImage     { "primary_image.png" };
    static const juce::String preview          = "preview" + OwnFormatExtensions::OwnMp3Extensions[0];
}

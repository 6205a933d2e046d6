#pragma once

#include "constants/OwnFormatExtensions.h"

/** File names inside a content pack. The preview file carries the compressed own-format
    extension of OwnFormatExtensions, built after it. One definition each, built at load.
*/
namespace PackFileNames
{
    extern const juce::String packDescription;
    extern const juce::String primaryImage;
    extern const juce::String preview;
}

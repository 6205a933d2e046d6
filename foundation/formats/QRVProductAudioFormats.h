#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** Registers JUCE's basic formats (WAV first, as the default) and then the maker's own
    formats "Corvane Audio Wav" and "Corvane Audio Mp3", neither of which becomes the default.
    The manager owns the registered formats.
*/
void registerProductAudioFormats (juce::AudioFormatManager& formatManager);

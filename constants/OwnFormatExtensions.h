#pragma once

#include <juce_core/juce_core.h>

/** File extensions of the maker's own scrambled audio formats, with their leading dots.

    Per-file copy, built at load, never changed.
*/
namespace OwnFormatExtensions
{
    /** Compressed audio: the extensions of the "Corvane Audio Mp3" format. */
    static const juce::StringArray OwnMp3Extensions { ".cv_mp3" };

    /** Samples and wavetables: the extensions of the "Corvane Audio Wav" format. */
    static const juce::StringArray OwnWavExtensions { ".cv_wav", ".cv_table" };
}

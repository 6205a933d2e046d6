#pragma once

#include <juce_core/juce_core.h>

/** File extensions of the maker's own scrambled audio formats, with their leading dots.

    One definition each for the library, built at load, never changed. Inline definitions in
    this header, not in a source file, because PackFileNames builds its preview name from them:
    including this header first guarantees they are built before it.
*/
namespace OwnFormatExtensions
{
    /** Compressed audio: the extensions of the "Corvane Audio Mp3" format. */
    inline const juce::StringArray OwnMp3Extensions { ".cv_mp3" };

    /** Samples and wavetables: the extensions of the "Corvane Audio Wav" format. */
    inline const juce::StringArray OwnWavExtensions { ".cv_wav", ".cv_table" };
}

#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** Opens a reader of plainFormat (JUCE's WAV or MP3 format) over the unscrambled bytes of
    a scrambled stream, keeping JUCE's ownership rules for the stream that was passed in:

    - when a reader is returned, it is in charge of source and deletes it when destroyed;
    - when none is returned, source is deleted exactly when deleteStreamIfOpeningFails is
      true, and otherwise stays with the caller, untouched apart from its position.

    Returns null for data that is not valid once unscrambled (empty, truncated header,
    garbage), and for a null source.
*/
juce::AudioFormatReader* createUnscrambledReader (juce::AudioFormat& plainFormat,
                                                  juce::InputStream* source,
                                                  bool deleteStreamIfOpeningFails);

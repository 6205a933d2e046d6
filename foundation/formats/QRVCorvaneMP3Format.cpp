/*
 * Supplies the scrambled-audio base with a name, an extension list and JUCE's MP3 format; the base
 * does the unscrambling and opens the readers through that format.
 */
#include "foundation/formats/QRVCorvaneMP3Format.h"

#include "constants/OwnFormatExtensions.h"

QRVCorvaneMP3Format::QRVCorvaneMP3Format()
    : QRVScrambledAudioFormat ("Corvane Audio Mp3",
                               OwnFormatExtensions::OwnMp3Extensions,
                               std::make_unique<juce::MP3AudioFormat>())
{
}

QRVCorvaneMP3Format::~QRVCorvaneMP3Format() = default;

juce::Array<int> QRVCorvaneMP3Format::getPossibleSampleRates() { return {}; }
juce::Array<int> QRVCorvaneMP3Format::getPossibleBitDepths() { return {}; }

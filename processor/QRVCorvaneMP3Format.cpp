/*
 * Presents scrambled MP3 files to JUCE as a read-only format. The base class gets the name and
 * extensions, and opening goes to createUnscrambledReader together with a plain MP3 format that
 * does the decoding.
 */
#include "QRVCorvaneMP3Format.h"

#include "QRVUnscrambledReader.h"
#include "constants/OwnFormatExtensions.h"

QRVCorvaneMP3Format::QRVCorvaneMP3Format()
    : juce::AudioFormat ("Corvane Audio Mp3", OwnFormatExtensions::OwnMp3Extensions)
{
}

QRVCorvaneMP3Format::~QRVCorvaneMP3Format() = default;

juce::Array<int> QRVCorvaneMP3Format::getPossibleSampleRates()   { return {}; }
juce::Array<int> QRVCorvaneMP3Format::getPossibleBitDepths()     { return {}; }

bool QRVCorvaneMP3Format::canDoStereo()  { return true; }
bool QRVCorvaneMP3Format::canDoMono()    { return true; }

juce::AudioFormatReader* QRVCorvaneMP3Format::createReaderFor (juce::InputStream* sourceStream,
                                                               bool deleteStreamIfOpeningFails)
{
    // The flag is passed on unchanged, because the helper uses it to settle who deletes
    // sourceStream when no reader results.
    return createUnscrambledReader (plainFormat, sourceStream, deleteStreamIfOpeningFails);
}

juce::AudioFormatWriter* QRVCorvaneMP3Format::createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                                               const juce::StringPairArray&, int)
{
    return nullptr;
}

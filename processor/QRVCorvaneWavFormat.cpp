/*
 * Presents scrambled WAV files to JUCE as a read-only format. Opening goes to
 * createUnscrambledReader, which lets the plain WAV format parse the unscrambled bytes, so the
 * rate and depth lists here play no part in reading.
 */
#include "QRVCorvaneWavFormat.h"

#include "QRVUnscrambledReader.h"
#include "constants/OwnFormatExtensions.h"

QRVCorvaneWavFormat::QRVCorvaneWavFormat()
    : juce::AudioFormat ("Corvane Audio Wav", OwnFormatExtensions::OwnWavExtensions)
{
}

QRVCorvaneWavFormat::~QRVCorvaneWavFormat() = default;

juce::Array<int> QRVCorvaneWavFormat::getPossibleSampleRates()
{
    return { 8000, 11025, 12000, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000, 352800, 384000 };
}

juce::Array<int> QRVCorvaneWavFormat::getPossibleBitDepths()
{
    return { 8, 16, 24, 32 };
}

bool QRVCorvaneWavFormat::canDoStereo()  { return true; }
bool QRVCorvaneWavFormat::canDoMono()    { return true; }

juce::AudioFormatReader* QRVCorvaneWavFormat::createReaderFor (juce::InputStream* sourceStream,
                                                               bool deleteStreamIfOpeningFails)
{
    // After a null result the caller still holds sourceStream if the flag was false; if it was
    // true, the stream is already gone.
    return createUnscrambledReader (plainFormat, sourceStream, deleteStreamIfOpeningFails);
}

juce::AudioFormatWriter* QRVCorvaneWavFormat::createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                                               const juce::StringPairArray&, int)
{
    return nullptr;
}

/*
 * Gives the scrambled-audio base its name, extensions and a plain WAV format, which the base owns
 * and opens readers with.
 */
#include "foundation/formats/QRVCorvaneWavFormat.h"

#include "constants/OwnFormatExtensions.h"

QRVCorvaneWavFormat::QRVCorvaneWavFormat()
    : QRVScrambledAudioFormat ("Corvane Audio Wav",
                               OwnFormatExtensions::OwnWavExtensions,
                               std::make_unique<juce::WavAudioFormat>())
{
}

QRVCorvaneWavFormat::~QRVCorvaneWavFormat() = default;

juce::Array<int> QRVCorvaneWavFormat::getPossibleSampleRates()
{
    // Only describes the format: the base's createReaderFor does not consult this list.
    return { 8000, 11025, 12000, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000, 352800, 384000 };
}

juce::Array<int> QRVCorvaneWavFormat::getPossibleBitDepths() { return { 8, 16, 24, 32 }; }

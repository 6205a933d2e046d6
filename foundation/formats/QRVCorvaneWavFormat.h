#pragma once

#include "foundation/formats/QRVScrambledAudioFormat.h"

/** The maker's scrambled WAV files: samples (".cv_wav") and wavetables (".cv_table"),
    read with JUCE's WAV reader once unscrambled.
*/
class QRVCorvaneWavFormat : public QRVScrambledAudioFormat
{
public:
    /** Named "Corvane Audio Wav", with the extensions of OwnFormatExtensions::OwnWavExtensions. */
    QRVCorvaneWavFormat();
    ~QRVCorvaneWavFormat() override;

    /** 8000 Hz to 384000 Hz. */
    juce::Array<int> getPossibleSampleRates() override;

    /** 8, 16, 24 and 32 bits. */
    juce::Array<int> getPossibleBitDepths() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVCorvaneWavFormat)
};

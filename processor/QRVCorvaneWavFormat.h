#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** The maker's scrambled WAV files (samples ".cv_wav" and wavetables ".cv_table").

    Reads ordinary WAV data through a QRVCipherStreamInput with JUCE's WAV reader; the
    format cannot be written and offers no memory-mapped reader.
*/
class QRVCorvaneWavFormat  : public juce::AudioFormat
{
public:
    /** Named "Corvane Audio Wav", with the extensions of OwnFormatExtensions::OwnWavExtensions. */
    QRVCorvaneWavFormat();
    ~QRVCorvaneWavFormat() override;

    /** 8000 Hz to 384000 Hz, the rates of JUCE's WAV format. */
    juce::Array<int> getPossibleSampleRates() override;

    /** 8, 16, 24 and 32 bits. */
    juce::Array<int> getPossibleBitDepths() override;

    bool canDoStereo() override;
    bool canDoMono() override;

    /** JUCE's WAV reader over the unscrambled stream, or null when the unscrambled data is
        not a valid WAV stream. Ownership of sourceStream follows juce::AudioFormat's rules.
    */
    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream,
                                              bool deleteStreamIfOpeningFails) override;

    /** Always null: the format cannot be written. */
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream* streamToWriteTo, double sampleRateToUse,
                                              unsigned int numberOfChannels, int bitsPerSample,
                                              const juce::StringPairArray& metadataValues,
                                              int qualityOptionIndex) override;

    using juce::AudioFormat::createWriterFor;

private:
    juce::WavAudioFormat plainFormat;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVCorvaneWavFormat)
};

#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#if ! JUCE_USE_MP3AUDIOFORMAT
 #error "QRVCorvaneMP3Format reads through JUCE's MP3 reader: build with JUCE_USE_MP3AUDIOFORMAT=1"
#endif

/** The maker's scrambled MP3 files (compressed audio ".cv_mp3").

    Reads ordinary MP3 data through a QRVCipherStreamInput with JUCE's MP3 reader; the
    format cannot be written and offers no memory-mapped reader.
*/
class QRVCorvaneMP3Format  : public juce::AudioFormat
{
public:
    /** Named "Corvane Audio Mp3", with the extensions of OwnFormatExtensions::OwnMp3Extensions. */
    QRVCorvaneMP3Format();
    ~QRVCorvaneMP3Format() override;

    /** Empty: the rates are those of the MP3 data. */
    juce::Array<int> getPossibleSampleRates() override;

    /** Empty: MP3 data has no fixed bit depth. */
    juce::Array<int> getPossibleBitDepths() override;

    bool canDoStereo() override;
    bool canDoMono() override;

    /** JUCE's MP3 reader over the unscrambled stream, or null when the unscrambled data is
        not a valid MP3 stream. Ownership of sourceStream follows juce::AudioFormat's rules.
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
    juce::MP3AudioFormat plainFormat;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVCorvaneMP3Format)
};

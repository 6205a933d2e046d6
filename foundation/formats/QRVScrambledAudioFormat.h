#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** Base of the maker's own audio formats: ordinary audio files whose every byte has been
    scrambled with QRVCipherStreamInput::keyByte.

    Readers are the plain format's readers working on a QRVCipherStreamInput, so they see
    the unscrambled data. The formats cannot be written and offer no memory-mapped reader.
*/
class QRVScrambledAudioFormat : public juce::AudioFormat
{
public:
    ~QRVScrambledAudioFormat() override;

    bool canDoStereo() override;
    bool canDoMono() override;

    /** The plain format's reader over the unscrambled stream, or null when the unscrambled
        data is not valid for it (empty, truncated header, garbage) or the source is null.

        Ownership follows juce::AudioFormat's rules: a returned reader is in charge of the
        source; without a reader the source is deleted exactly when deleteStreamIfOpeningFails
        is true, and otherwise stays with the caller.
    */
    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream,
                                              bool deleteStreamIfOpeningFails) override;

    /** Always null: the format cannot be written. */
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream* streamToWriteTo,
                                              double sampleRateToUse,
                                              unsigned int numberOfChannels,
                                              int bitsPerSample,
                                              const juce::StringPairArray& metadataValues,
                                              int qualityOptionIndex) override;

    using juce::AudioFormat::createWriterFor;

protected:
    /** A format with the given name and extensions whose data, once unscrambled, is read by plainFormat. */
    QRVScrambledAudioFormat (const juce::String& name,
                             const juce::StringArray& extensions,
                             std::unique_ptr<juce::AudioFormat> plainFormat);

private:
    std::unique_ptr<juce::AudioFormat> plainFormat;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVScrambledAudioFormat)
};

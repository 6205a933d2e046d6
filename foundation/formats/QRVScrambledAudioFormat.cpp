#include "foundation/formats/QRVScrambledAudioFormat.h"

#include "foundation/formats/QRVCipherStreamInput.h"

QRVScrambledAudioFormat::QRVScrambledAudioFormat (const juce::String& name,
                                                  const juce::StringArray& extensions,
                                                  std::unique_ptr<juce::AudioFormat> plain)
    : juce::AudioFormat (name, extensions), plainFormat (std::move (plain))
{
}

QRVScrambledAudioFormat::~QRVScrambledAudioFormat() = default;

bool QRVScrambledAudioFormat::canDoStereo() { return true; }
bool QRVScrambledAudioFormat::canDoMono() { return true; }

juce::AudioFormatReader* QRVScrambledAudioFormat::createReaderFor (juce::InputStream* sourceStream,
                                                                   bool deleteStreamIfOpeningFails)
{
    auto unscrambled = std::make_unique<QRVCipherStreamInput> (sourceStream, deleteStreamIfOpeningFails);

    if (auto* reader = plainFormat->createReaderFor (unscrambled.get(), deleteStreamIfOpeningFails))
    {
        // The reader now deletes the unscrambling stream. A reader is always in charge of the
        // stream it was given (the format manager relies on it), so the unscrambling stream
        // takes the source with it even when the caller asked to keep the source on failure.
        unscrambled.release()->setOwnsSource (true);
        return reader;
    }

    // On failure with the flag set, the plain format has already deleted the unscrambling
    // stream and, through it, the source. Without the flag only the wrapper is ours to delete.
    if (deleteStreamIfOpeningFails)
        unscrambled.release();

    return nullptr;
}

juce::AudioFormatWriter* QRVScrambledAudioFormat::createWriterFor (juce::OutputStream*,
                                                                   double,
                                                                   unsigned int,
                                                                   int,
                                                                   const juce::StringPairArray&,
                                                                   int)
{
    return nullptr;
}

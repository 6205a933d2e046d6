#include "QRVUnscrambledReader.h"

#include "QRVCipherStreamInput.h"

juce::AudioFormatReader* createUnscrambledReader (juce::AudioFormat& plainFormat,
                                                  juce::InputStream* source,
                                                  bool deleteStreamIfOpeningFails)
{
    auto unscrambled = std::make_unique<QRVCipherStreamInput> (source, deleteStreamIfOpeningFails);

    if (auto* reader = plainFormat.createReaderFor (unscrambled.get(), deleteStreamIfOpeningFails))
    {
        // The reader now deletes the unscrambling stream; a reader is always in charge of the
        // stream it was given, so the unscrambling stream takes the source with it even when
        // the caller asked to keep the source on failure.
        unscrambled.release()->setOwnsSource (true);
        return reader;
    }

    // On failure with the flag set, the plain format has already deleted the unscrambling
    // stream (and with it the source). Without the flag only the wrapper is ours to delete.
    if (deleteStreamIfOpeningFails)
        unscrambled.release();

    return nullptr;
}

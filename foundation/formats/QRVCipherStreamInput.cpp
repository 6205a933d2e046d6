/*
 * Passes each stream call on to a source stream and undoes the byte scrambling on what it reads,
 * treating a null source as empty.
 */
#include "foundation/formats/QRVCipherStreamInput.h"

QRVCipherStreamInput::QRVCipherStreamInput (juce::InputStream* sourceStream, bool shouldOwnSource)
    : ownsSource (shouldOwnSource), source (sourceStream)
{
}

QRVCipherStreamInput::~QRVCipherStreamInput()
{
    // Ownership is tested at destruction, so the last setOwnsSource call decides.
    if (ownsSource && source != nullptr)
        delete source;
}

juce::int64 QRVCipherStreamInput::getTotalLength() { return source != nullptr ? source->getTotalLength() : 0; }

bool QRVCipherStreamInput::isExhausted() { return source == nullptr || source->isExhausted(); }

int QRVCipherStreamInput::read (void* destBuffer, int maxBytesToRead)
{
    if (source == nullptr || destBuffer == nullptr)
        return 0;

    const auto numRead = source->read (destBuffer, maxBytesToRead);

    auto* bytes = static_cast<juce::uint8*> (destBuffer);

    // A count of 0 or less skips the loop. A scrambled 0xf7 becomes 0x52, the letter R.
    for (int i = 0; i < numRead; ++i)
        bytes[i] ^= keyByte;

    return numRead;
}

juce::int64 QRVCipherStreamInput::getPosition() { return source != nullptr ? source->getPosition() : 0; }

bool QRVCipherStreamInput::setPosition (juce::int64 newPosition)
{
    return source != nullptr && source->setPosition (newPosition);
}

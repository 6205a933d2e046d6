/*
 * Frames XML text in the host's binary state layout and takes it out again. One write leaves the
 * framing to JUCE, the other streams a tree straight into the block; read tests the frame step by
 * step before the text goes to the parser.
 */
#include "foundation/state/QRVStateBlob.h"

#include "foundation/state/QRVTreeXml.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
    constexpr int headerSize = 8;
    const char magic[] { 'V', 'C', '2', '!' };
}

void QRVStateBlob::write (const juce::XmlElement& element, juce::MemoryBlock& destData)
{
    juce::AudioProcessor::copyXmlToBinary (element, destData);
}

void QRVStateBlob::write (const juce::ValueTree& tree, juce::MemoryBlock& destData)
{
    // The layout AudioProcessor::copyXmlToBinary writes.
    {
        juce::MemoryOutputStream out (destData, false);
        out.write (magic, sizeof (magic));
        out.writeInt (0);
        QRVTreeXml::writeTo (tree, out, juce::XmlElement::TextFormat().singleLine());
        out.writeByte (0);
    }

    // The stream's destructor trims the block, so its size is final only after the inner scope
    // ends. Magic, length and closing zero take 9 bytes: a 109-byte block stores 100.
    const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) destData.getSize() - 9);
    std::memcpy (static_cast<char*> (destData.getData()) + 4, &length, sizeof (length));
}

QRVSafeXml::ParseResult QRVStateBlob::read (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= headerSize)
        return { nullptr,
                 "is too short (" + juce::String (data == nullptr ? 0 : juce::jmax (0, sizeInBytes)) + " bytes)" };

    const auto* bytes = static_cast<const char*> (data);

    if (std::memcmp (bytes, magic, sizeof (magic)) != 0)
        return { nullptr, "does not start with \"VC2!\"" };

    // A stored value of 0x80000000 or more turns negative here and is refused below.
    const auto storedLength = (int) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (storedLength <= 0)
        return { nullptr, "stores a text length of " + juce::String (storedLength) };

    // With 50 bytes present and 100 stored, 42 are parsed.
    auto result =
        QRVSafeXml::parseBytes (bytes + headerSize, (size_t) juce::jmin (sizeInBytes - headerSize, storedLength));

    if (result.element == nullptr)
        result.problem = "holds text that " + result.problem;

    return result;
}

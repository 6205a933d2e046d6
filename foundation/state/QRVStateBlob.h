#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "foundation/state/QRVSafeXml.h"

/*
    The host state's byte layout, JUCE's binary XML layout: the ASCII magic "VC2!", an unsigned
    32-bit little-endian length N (the blob's size minus 9), the XML text as UTF-8 on one line, and
    one zero byte. No state; callable from any thread.
*/
namespace QRVStateBlob
{
    /** Replaces destData's content with the blob of the element. */
    void write (const juce::XmlElement& element, juce::MemoryBlock& destData);

    /** Replaces destData's content with the blob of the element the tree's createXml would make,
        in time linear in the tree's size. */
    void write (const juce::ValueTree& tree, juce::MemoryBlock& destData);

    /** Reads a blob. Accepted only when it is longer than 8 bytes, starts with "VC2!" and stores a
        length above 0 (read as a signed number); a length beyond the data is cut to the data
        present. Then the text is checked and parsed as QRVSafeXml::parseBytes does. Without an
        element, problem says in a few words what is wrong with the blob. */
    QRVSafeXml::ParseResult read (const void* data, int sizeInBytes);
}

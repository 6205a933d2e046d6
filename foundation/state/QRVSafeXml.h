#pragma once

#include <juce_core/juce_core.h>
#include <memory>

/*
    Reading XML that comes from outside: host state blobs and preset files. JUCE's parser recurses
    once per nested element and expands the entities of a document type declaration without a
    limit, and its UTF-8 reader may look past the end of a damaged buffer; so the bytes and the text
    are checked here first, and only text that passes reaches juce::parseXML.

    What passes is what our own writers produce and what a person writing a state or preset by hand
    would: a UTF-8 text (an optional byte-order mark, ending at the first zero byte), an optional
    XML declaration, comments and processing instructions, then one element with quoted attributes,
    text, CDATA, comments and the five named and the numeric character references, nested at most
    maximumDepth deep. Anything after the outer element is ignored, as JUCE's parser ignores it. A
    document type declaration, any other entity, a '<' inside an attribute value or a processing
    instruction inside an element (JUCE's parser never returns from one followed by text) is
    refused.

    No state; callable from any thread.
*/
namespace QRVSafeXml
{
    /** The deepest element nesting accepted (the outer element is depth 1). */
    constexpr int maximumDepth = 128;

    /** An element, or no element and the reason in a few words, for a log line. */
    struct ParseResult
    {
        std::unique_ptr<juce::XmlElement> element;
        juce::String problem;
    };

    /** Decodes UTF-8 bytes up to the first zero byte (a leading byte-order mark is skipped).
        Returns false, leaving result empty, when the bytes are not valid UTF-8. */
    bool decodeUtf8 (const void* data, size_t numBytes, juce::String& result);

    /** Checks the text and parses it. */
    ParseResult parseText (const juce::String& text);

    /** Decodes the bytes, checks the text and parses it. */
    ParseResult parseBytes (const void* data, size_t numBytes);

    /** The largest settings or preset file read: ours stay far below it. */
    constexpr size_t maximumFileBytes = (size_t) 8 << 20;

    /** Reads the whole file and parses it. A missing or unreadable file, anything but a regular
        file (after links are resolved) and a file larger than maxBytes give no element. */
    ParseResult parseFile (const juce::File& file, size_t maxBytes = maximumFileBytes);
}

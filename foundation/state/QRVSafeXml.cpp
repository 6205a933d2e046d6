#include "foundation/state/QRVSafeXml.h"
#include "foundation/platform/QRVPlatformFileRead.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace
{
    /** Length of the valid UTF-8 sequence at p (at most `available` bytes), or 0 when it is not
        one: a stray continuation byte, a cut sequence, an overlong form, a surrogate or a value
        above U+10FFFF. */
    size_t validSequenceLength (const juce::uint8* p, size_t available)
    {
        const auto lead = p[0];

        if (lead < 0x80)
            return 1;

        size_t length = 0;
        juce::uint32 value = 0, minimum = 0;

        if ((lead & 0xe0) == 0xc0)
        {
            length = 2;
            value = lead & 0x1fu;
            minimum = 0x80;
        }
        else if ((lead & 0xf0) == 0xe0)
        {
            length = 3;
            value = lead & 0x0fu;
            minimum = 0x800;
        }
        else if ((lead & 0xf8) == 0xf0)
        {
            length = 4;
            value = lead & 0x07u;
            minimum = 0x10000;
        }
        else
            return 0;

        if (length > available)
            return 0;

        for (size_t i = 1; i < length; ++i)
        {
            if ((p[i] & 0xc0) != 0x80)
                return 0;

            value = (value << 6) | (p[i] & 0x3fu);
        }

        if (value < minimum || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
            return 0;

        return length;
    }

    //==============================================================================
    /** A forward-only walk over the UTF-8 bytes of the text. Every character that matters to the
        structure is ASCII, and no byte of a multi-byte character is below 0x80, so bytes do. */
    class StructureScanner
    {
    public:
        explicit StructureScanner (const juce::String& text) : p (text.toRawUTF8()), end (p + text.getNumBytesAsUTF8())
        {
        }

        /** Every tag and attribute name met, in the order met (filled by run). */
        std::vector<std::string_view> names;

        /** Every attribute met, from its name to its closing quote, and its name. */
        struct Attribute
        {
            std::string_view text, name;
        };

        std::vector<Attribute> attributes;

        /** The attributes of each element that has more than one, as a range of `attributes`, in
            the order the elements start. */
        std::vector<std::pair<size_t, size_t>> attributeLists;

        juce::String run()
        {
            if (! skipMisc())
                return problem;

            if (startsWithIgnoringCase ("<!DOCTYPE"))
                return "has a document type declaration";

            if (atEnd() || *p != '<')
                return "has no element";

            int depth = 0;

            for (;;)
            {
                // At the '<' that opens an element.
                ++p;

                if (! readName())
                    return "has an element without a tag name";

                if (++depth > QRVSafeXml::maximumDepth)
                    return "nests elements more than " + juce::String (QRVSafeXml::maximumDepth) + " deep";

                bool hasContent = false;

                if (! readAttributes (hasContent))
                    return problem;

                if (hasContent)
                {
                    // Reads up to a child's '<' (true) or past the closing tag (false).
                    bool childStarts = false;

                    if (! readContent (childStarts))
                        return problem;

                    if (childStarts)
                        continue;
                }

                // The element has ended; go on with its parent's content.
                for (;;)
                {
                    if (--depth == 0)
                        return {};

                    bool childStarts = false;

                    if (! readContent (childStarts))
                        return problem;

                    if (childStarts)
                        break;
                }
            }
        }

    private:
        const char* p;
        const char* const end;
        juce::String problem;

        bool atEnd() const noexcept { return p >= end; }
        bool fail (const char* reason)
        {
            problem = reason;
            return false;
        }

        static bool isWhitespace (char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }

        static bool isNameChar (char c) noexcept
        {
            return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.'
                   || (juce::uint8) c >= 0x80;
        }

        bool startsWith (const char* literal) const noexcept
        {
            const auto length = (size_t) std::strlen (literal);
            return (size_t) (end - p) >= length && std::memcmp (p, literal, length) == 0;
        }

        bool startsWithIgnoringCase (const char* literal) const noexcept
        {
            const auto length = (size_t) std::strlen (literal);

            if ((size_t) (end - p) < length)
                return false;

            for (size_t i = 0; i < length; ++i)
                if (juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) (juce::uint8) p[i])
                    != juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) (juce::uint8) literal[i]))
                    return false;

            return true;
        }

        /** Moves past the terminator; false when there is none. */
        bool skipPast (const char* terminator)
        {
            const auto length = (size_t) std::strlen (terminator);

            for (; (size_t) (end - p) >= length; ++p)
            {
                if (std::memcmp (p, terminator, length) == 0)
                {
                    p += length;
                    return true;
                }
            }

            p = end;
            return false;
        }

        void skipWhitespace() noexcept
        {
            while (! atEnd() && isWhitespace (*p))
                ++p;
        }

        /** At a comment, or at a CDATA section inside an element, or at a processing instruction
            before the outer element: moves past it and sets skipped. Returns false when it is not
            terminated, or for a processing instruction inside an element (JUCE's parser loops for
            ever on one that is followed by text). */
        bool skipMarkup (bool insideElement, bool& skipped)
        {
            skipped = true;

            if (startsWith ("<!--"))
            {
                p += 4;
                return skipPast ("-->") || fail ("has an unterminated comment");
            }

            if (startsWith ("<?"))
            {
                if (insideElement)
                    return fail ("has a processing instruction inside an element");

                p += 2;
                return skipPast ("?>") || fail ("has an unterminated processing instruction");
            }

            if (insideElement && startsWith ("<![CDATA["))
            {
                p += 9;
                return skipPast ("]]>") || fail ("has an unterminated CDATA section");
            }

            skipped = false;
            return true;
        }

        /** Whitespace, comments and processing instructions (the XML declaration among them). */
        bool skipMisc()
        {
            for (bool skipped = true; skipped;)
            {
                skipWhitespace();

                if (! skipMarkup (false, skipped))
                    return false;
            }

            return true;
        }

        bool readName()
        {
            const auto* start = p;

            while (! atEnd() && isNameChar (*p))
                ++p;

            if (p == start)
                return false;

            names.emplace_back (start, (size_t) (p - start));
            return true;
        }

        /** At '&': the five named references (in any case, as JUCE reads them) and numeric ones
            naming a character other than U+0000 and the surrogates, up to U+10FFFF. */
        bool readReference()
        {
            ++p;

            for (auto* name : { "amp;", "lt;", "gt;", "quot;", "apos;" })
            {
                if (startsWithIgnoringCase (name))
                {
                    p += std::strlen (name);
                    return true;
                }
            }

            if (atEnd() || *p != '#')
                return fail ("has an unknown entity");

            ++p;
            const bool hex = ! atEnd() && (*p == 'x' || *p == 'X');

            if (hex)
                ++p;

            juce::int64 value = 0;
            int numDigits = 0;

            for (; ! atEnd() && *p != ';'; ++p)
            {
                const int digit = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (juce::uint8) *p)
                                      : (*p >= '0' && *p <= '9' ? *p - '0' : -1);

                if (digit < 0 || ++numDigits > (hex ? 8 : 12))
                    return fail ("has a malformed character reference");

                value = value * (hex ? 16 : 10) + digit;
            }

            if (atEnd() || numDigits == 0 || value == 0 || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
                return fail ("has a malformed character reference");

            ++p;
            return true;
        }

        /** After the tag name: attributes up to "/>" (hasContent false) or '>' (true). */
        bool readAttributes (bool& hasContent)
        {
            const auto firstAttribute = attributes.size();

            for (;;)
            {
                skipWhitespace();

                if (atEnd())
                    return fail ("ends inside a tag");

                if (startsWith ("/>") || *p == '>')
                {
                    hasContent = *p == '>';
                    p += hasContent ? 1 : 2;

                    if (attributes.size() - firstAttribute > 1)
                        attributeLists.push_back ({ firstAttribute, attributes.size() });

                    return true;
                }

                attributes.push_back ({ std::string_view (p, 0), {} });

                if (! readName())
                    return fail ("has an illegal character in a tag");

                attributes.back().name = names.back();

                skipWhitespace();

                if (atEnd() || *p != '=')
                    return fail ("has an attribute without '='");

                ++p;
                skipWhitespace();

                if (atEnd() || (*p != '"' && *p != '\''))
                    return fail ("has an attribute value without quotes");

                const char quote = *p++;

                for (;;)
                {
                    if (atEnd())
                        return fail ("has an unterminated attribute value");

                    if (*p == quote)
                    {
                        ++p;
                        attributes.back().text = std::string_view (attributes.back().text.data(),
                                                                   (size_t) (p - attributes.back().text.data()));
                        break;
                    }

                    if (*p == '<')
                        return fail ("has a '<' inside an attribute value");

                    if (*p == '&')
                    {
                        if (! readReference())
                            return false;
                    }
                    else
                    {
                        ++p;
                    }
                }
            }
        }

        /** An element's content up to the '<' of a child (childStarts true, p at the '<') or past
            the element's closing tag (childStarts false). */
        bool readContent (bool& childStarts)
        {
            for (;;)
            {
                if (atEnd())
                    return fail ("has unmatched tags");

                if (*p == '&')
                {
                    if (! readReference())
                        return false;

                    continue;
                }

                if (*p != '<')
                {
                    ++p;
                    continue;
                }

                bool skipped = false;

                if (! skipMarkup (true, skipped))
                    return false;

                if (skipped)
                    continue;

                childStarts = ! startsWith ("</");

                if (! childStarts && ! skipPast (">"))
                    return fail ("has an unterminated closing tag");

                return true;
            }
        }
    };
}

//==============================================================================
bool QRVSafeXml::decodeUtf8 (const void* data, size_t numBytes, juce::String& result)
{
    result = {};

    if (data == nullptr || numBytes == 0)
        return true;

    const auto* bytes = static_cast<const juce::uint8*> (data);

    if (const auto* zero = static_cast<const juce::uint8*> (std::memchr (bytes, 0, numBytes)))
        numBytes = (size_t) (zero - bytes);

    size_t start = 0;

    if (numBytes >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
        start = 3;

    for (size_t i = start; i < numBytes;)
    {
        const auto length = validSequenceLength (bytes + i, numBytes - i);

        if (length == 0)
            return false;

        i += length;
    }

    const auto* text = reinterpret_cast<const char*> (bytes);
    result = juce::String (juce::CharPointer_UTF8 (text + start), juce::CharPointer_UTF8 (text + numBytes));
    return true;
}

namespace
{
    /** JUCE pools every tag and attribute name it reads in one sorted array, and puts each new
        name in its place by moving everything after it: a million new names in descending or
        random order took minutes. In ascending order each goes in after the one before and moves
        only the pool's older names above it. So the names are pooled sorted before the parse, and
        held until it is done, when the parser finds each of them in the pool. */
    std::vector<juce::Identifier> poolInAscendingOrder (const std::vector<std::string_view>& allNames)
    {
        // A long list of small elements repeats a few names over and over: they are made distinct
        // in one pass first, so that the sort only orders the distinct ones.
        std::unordered_set<std::string_view> distinct (allNames.begin(), allNames.end());
        std::vector<std::string_view> names (distinct.begin(), distinct.end());

        // Byte order is the pool's order: UTF-8 keeps the order of the code points.
        std::sort (names.begin(), names.end());

        std::vector<juce::Identifier> pooled;
        pooled.reserve (names.size());

        for (const auto name : names)
            pooled.emplace_back (juce::String::CharPointerType (name.data()),
                                 juce::String::CharPointerType (name.data() + name.size()));

        return pooled;
    }

    /** From this many attributes on one element, JUCE's parser gets each element's attributes in
        name order. Many elements with a few attributes each (a long list of connections) share a
        few names, which the pooling beforehand already gives the parser: reordering them would
        only copy the whole text again. */
    constexpr size_t attributesInNameOrderFrom = 1 << 16;

    /** The number of attributes of the element that has the most. */
    size_t longestAttributeList (const StructureScanner& scanner)
    {
        size_t longest = 0;

        for (const auto& [first, last] : scanner.attributeLists)
            longest = std::max (longest, last - first);

        return longest;
    }

    /** The positions of the attributes from first to last (exclusive) in name order, equal names
        in their own order. The names of a long list mostly share a prefix, and they lie scattered
        over the text: each is keyed by its eight bytes after the shared prefix, held beside it,
        so the sort rarely reads a name itself. */
    std::vector<size_t> positionsInNameOrder (const std::vector<StructureScanner::Attribute>& attributes,
                                              size_t first,
                                              size_t last)
    {
        const auto firstName = attributes[first].name;
        auto shared = firstName.size();

        for (auto i = first + 1; i < last; ++i)
        {
            const auto name = attributes[i].name.substr (0, shared);
            shared = (size_t) (std::mismatch (name.begin(), name.end(), firstName.begin()).first - name.begin());
        }

        struct Keyed
        {
            juce::uint64 key;
            size_t position;
        };

        std::vector<Keyed> keyed;
        keyed.reserve (last - first);

        for (auto i = first; i < last; ++i)
        {
            // A shorter name ends in zeros: no name holds a zero byte, so it still sorts first.
            const auto name = attributes[i].name;
            juce::uint64 key = 0;

            for (auto at = shared; at < shared + 8; ++at)
                key = (key << 8) | (at < name.size() ? (juce::uint8) name[at] : 0u);

            keyed.push_back ({ key, i });
        }

        std::sort (keyed.begin(), keyed.end(), [&attributes] (const Keyed& a, const Keyed& b) {
            if (a.key != b.key)
                return a.key < b.key;

            const auto nameA = attributes[a.position].name, nameB = attributes[b.position].name;
            return nameA != nameB ? nameA < nameB : a.position < b.position;
        });

        std::vector<size_t> positions;
        positions.reserve (keyed.size());

        for (const auto& entry : keyed)
            positions.push_back (entry.position);

        return positions;
    }

    /** The text with each element's attributes in name order (equal names in their own order).
        JUCE's parser looks each name up in its pool as it reads it, and pools a new one there:
        in name order, each new name goes in after the one before, and each lookup takes the path
        the one before took, which stays in the processor's cache; in a random order every lookup
        in a pool of a million names waits for memory at each step. Only the order of the tree's
        properties changes, which nothing reads. */
    juce::String withAttributesInNameOrder (const char* text, const char* end, const StructureScanner& scanner)
    {
        juce::MemoryOutputStream out ((size_t) (end - text) + 16);
        const char* copied = text;

        for (const auto& [first, last] : scanner.attributeLists)
        {
            const auto* listStart = scanner.attributes[first].text.data();
            out.write (copied, (size_t) (listStart - copied));

            const auto ordered = positionsInNameOrder (scanner.attributes, first, last);

            for (const auto position : ordered)
            {
                if (position != ordered.front())
                    out.writeByte (' ');

                const auto attribute = scanner.attributes[position].text;
                out.write (attribute.data(), attribute.size());
            }

            const auto& lastAttribute = scanner.attributes[last - 1].text;
            copied = lastAttribute.data() + lastAttribute.size();
        }

        out.write (copied, (size_t) (end - copied));
        return out.toUTF8();
    }

    /** Every name but the attribute names of the element with the most attributes. The parser
        meets those in name order, so it pools each of them after the one before by itself:
        pooling them beforehand as well would look each one up twice, and each lookup in a pool of
        a million names compares a dozen long names. */
    std::vector<std::string_view> namesOutsideTheLongestList (const StructureScanner& scanner)
    {
        if (scanner.attributeLists.empty())
            return scanner.names;

        const auto [first, last] =
            *std::max_element (scanner.attributeLists.begin(),
                               scanner.attributeLists.end(),
                               [] (const auto& a, const auto& b) { return a.second - a.first < b.second - b.first; });
        const auto* listStart = scanner.attributes[first].text.data();
        const auto* listEnd = scanner.attributes[last - 1].text.data() + scanner.attributes[last - 1].text.size();

        std::vector<std::string_view> others;
        others.reserve (scanner.names.size() - (last - first));

        for (const auto name : scanner.names)
            if (name.data() < listStart || name.data() >= listEnd)
                others.push_back (name);

        return others;
    }
}

QRVSafeXml::ParseResult QRVSafeXml::parseText (const juce::String& text)
{
    ParseResult result;

    if (text.isEmpty())
    {
        result.problem = "is empty";
        return result;
    }

    StructureScanner scanner (text);
    result.problem = scanner.run();

    if (result.problem.isNotEmpty())
        return result;

    if (longestAttributeList (scanner) >= attributesInNameOrderFrom)
    {
        const auto pooledNames = poolInAscendingOrder (namesOutsideTheLongestList (scanner));
        result.element = juce::parseXML (
            withAttributesInNameOrder (text.toRawUTF8(), text.toRawUTF8() + text.getNumBytesAsUTF8(), scanner));
    }
    else
    {
        const auto pooledNames = poolInAscendingOrder (scanner.names);
        result.element = juce::parseXML (text);
    }

    if (result.element == nullptr)
        result.problem = "is not well-formed XML";

    return result;
}

QRVSafeXml::ParseResult QRVSafeXml::parseBytes (const void* data, size_t numBytes)
{
    juce::String text;

    if (! decodeUtf8 (data, numBytes, text))
        return { nullptr, "is not UTF-8 text" };

    return parseText (text);
}

QRVSafeXml::ParseResult QRVSafeXml::parseFile (const juce::File& file, size_t maxBytes)
{
    juce::MemoryBlock bytes;
    const auto outcome = QRVPlatformFileRead::readRegularFile (file, maxBytes, bytes);

    if (outcome != QRVPlatformFileRead::Outcome::read)
        return { nullptr, QRVPlatformFileRead::describe (outcome, maxBytes) };

    return parseBytes (bytes.getData(), bytes.getSize());
}

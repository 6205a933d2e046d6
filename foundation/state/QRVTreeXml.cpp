/*
 * Turns a tree into XML text without building the elements in between. The entry function writes
 * the header and document type, then gives the tree to an ElementWriter, which serialises it to
 * JUCE's binary form and walks that stream and the tree in step. The stream's read position is
 * shared by the whole recursion: each element must consume its type, property count, properties
 * and child count, in that order, before its children are visited, or later values would land
 * under the wrong names.
 */
#include "foundation/state/QRVTreeXml.h"

#include <cstring>
#include <unordered_map>
#include <vector>

namespace
{
    /** The characters JUCE writes as they are; any other is escaped. */
    bool isLegalXmlChar (juce::juce_wchar c) noexcept
    {
        // strchr also finds the terminating zero of the list, so c != 0 is needed to keep zero out
        // of the legal set.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
               || (c < 128 && c != 0 && std::strchr (" .,;:-()_+=?!$#@[]/|*%~{}'\\", (int) c) != nullptr);
    }

    /** As JUCE escapes an attribute value: named references for & " > <, numbered ones for every
        other character outside the legal set (line breaks and all non-ASCII characters too). */
    void writeEscaped (juce::OutputStream& out, const juce::String& text)
    {
        for (auto t = text.getCharPointer();;)
        {
            const auto c = t.getAndAdvance();

            if (c == 0)
                return;

            if (isLegalXmlChar (c))
            {
                // Legal characters all lie below 128, so the cast to one byte loses nothing.
                out.writeByte ((char) c);
                continue;
            }

            switch (c)
            {
                case '&': out << "&amp;"; break;
                case '"': out << "&quot;"; break;
                case '>': out << "&gt;"; break;
                case '<': out << "&lt;"; break;
                // The code point goes out in decimal: a line break becomes &#10; and U+00E9
                // becomes &#233;.
                default: out << "&#" << (int) c << ';'; break;
            }
        }
    }

    /** Writes trees as XmlElement::writeElementAsText writes the elements createXml makes of them.

        A tree hands out its property values by name only, each found by a search from its first
        property; so the values are read in order from the tree's own binary form instead, walked
        beside the tree. */
    class ElementWriter
    {
    public:
        ElementWriter (const juce::ValueTree& tree, juce::OutputStream& output, int wrapLength, const char* newLine)
            : valueBytes (binaryOf (tree)), out (output), lineWrapLength (wrapLength), newLineChars (newLine)
        {
        }

        // Writes one element and, by recursion, its children. A negative indentation means
        // single-line output and is passed down unchanged; otherwise each level adds 2 spaces.
        void write (const juce::ValueTree& tree, int indentation)
        {
            if (indentation >= 0)
                out.writeRepeatedByte (' ', (size_t) indentation);

            const auto tag = tree.getType().toString();
            out.writeByte ('<');
            out << tag;
            // The third argument is the column just after the tag, so wrapped attributes line up
            // under the first: indentation 2 with the tag "Meta" gives 2 + 4 + 1 = 7.
            writeAttributes (tree, (size_t) (indentation + tag.length() + 1), indentation >= 0);

            // This must be read for a childless element too, or the next sibling would start one
            // field early.
            values.readCompressedInt(); // the number of children

            if (tree.getNumChildren() == 0)
            {
                out.write ("/>", 2);
                return;
            }

            out.writeByte ('>');

            for (const auto& child : tree)
            {
                if (indentation >= 0)
                    out << newLineChars;

                write (child, indentation + (indentation >= 0 ? 2 : 0));
            }

            if (indentation >= 0)
            {
                out << newLineChars;
                out.writeRepeatedByte (' ', (size_t) indentation);
            }

            out.write ("</", 2);
            out << tag;
            out.writeByte ('>');
        }

    private:
        struct Attribute
        {
            juce::Identifier name;
            juce::String value;
        };

        juce::MemoryBlock valueBytes;
        // Reads valueBytes in place, without a copy, so that member must be declared first and
        // stay unchanged while the writer lives.
        juce::MemoryInputStream values { valueBytes, false };
        juce::OutputStream& out;
        const int lineWrapLength;
        const char* const newLineChars;
        // This list and the map below are reused by every element. That works because
        // writeAttributes is done with them before write goes on to the children.
        std::vector<Attribute> attributes;
        // Maps the address of a name's text to its index in attributes, which makes finding a
        // repeated name a hash lookup instead of a search.
        std::unordered_map<const void*, size_t> positions;

        static juce::MemoryBlock binaryOf (const juce::ValueTree& tree)
        {
            juce::MemoryOutputStream binary;
            tree.writeToStream (binary);
            return binary.getMemoryBlock();
        }

        void writeAttributes (const juce::ValueTree& tree, size_t wrapIndentation, bool wraps)
        {
            values.readString();        // the type
            values.readCompressedInt(); // the number of properties

            attributes.clear();
            positions.clear();

            for (int i = 0; i < tree.getNumProperties(); ++i)
            {
                values.readString(); // the name
                const auto value = juce::var::readFromStream (values);

                // As NamedValueSet::copyToXmlAttributes names them and XmlElement::setAttribute
                // keeps a name that comes twice.
                const auto name = tree.getPropertyName (i);
                Attribute attribute { name, value.toString() };

                // The prefix becomes part of the name before duplicates are looked for, so a
                // binary property "x" and a text property "base64:x" end up as one attribute.
                if (auto* binary = value.getBinaryData())
                    attribute = { juce::Identifier ("base64:" + name.toString()), binary->toBase64Encoding() };

                // Pooled names: equal names share one text address.
                const auto [where, isNew] =
                    positions.emplace (attribute.name.getCharPointer().getAddress(), attributes.size());

                // For a=1, b=2, a=3 the third emplace finds index 0 and only the value is
                // replaced, giving a=3, b=2.
                if (isNew)
                    attributes.push_back (std::move (attribute));
                else
                    attributes[where->second].value = std::move (attribute.value);
            }

            // Counts the bytes of attributes on the current line after escaping, without the tag
            // or the indentation.
            juce::int64 lineLength = 0;

            for (const auto& attribute : attributes)
            {
                // The test comes before an attribute is written, so a line may run past the limit.
                // With a limit of 60 and attributes of 40, 30 and 20 bytes, the second stays on
                // the line (40) and the third moves to a new one (70).
                if (wraps && lineLength > lineWrapLength)
                {
                    out << newLineChars;
                    out.writeRepeatedByte (' ', wrapIndentation);
                    lineLength = 0;
                }

                const auto start = out.getPosition();
                out.writeByte (' ');
                out << attribute.name.toString();
                out.write ("=\"", 2);
                writeEscaped (out, attribute.value);
                out.writeByte ('"');
                lineLength += out.getPosition() - start;
            }
        }
    };
}

void QRVTreeXml::writeTo (const juce::ValueTree& tree,
                          juce::OutputStream& out,
                          const juce::XmlElement::TextFormat& format)
{
    if (! tree.isValid())
        return;

    // A null newLineChars selects single-line output; each use of the pointer must stay behind
    // this test.
    const bool singleLine = format.newLineChars == nullptr;

    // The header and document type as XmlElement::writeTo writes them.
    if (format.customHeader.isNotEmpty() || format.addDefaultHeader)
    {
        // A custom header wins over the default one, and it is written even when addDefaultHeader
        // is off.
        if (format.customHeader.isNotEmpty())
            out << format.customHeader;
        else
            out << "<?xml version=\"1.0\" encoding=\""
                << (format.customEncoding.isNotEmpty() ? format.customEncoding : juce::String ("UTF-8")) << "\"?>";

        if (singleLine)
            out.writeByte (' ');
        else
            out << format.newLineChars << format.newLineChars;
    }

    if (format.dtd.isNotEmpty())
    {
        out << format.dtd;

        if (singleLine)
            out.writeByte (' ');
        else
            out << format.newLineChars;
    }

    ElementWriter (tree, out, format.lineWrapLength, format.newLineChars).write (tree, singleLine ? -1 : 0);

    if (! singleLine)
        out << format.newLineChars;
}

juce::String QRVTreeXml::toString (const juce::ValueTree& tree, const juce::XmlElement::TextFormat& format)
{
    // The text ends with a line break unless the format is single-line, because writeTo adds one
    // after the outer element.
    juce::MemoryOutputStream text;
    writeTo (tree, text, format);
    return text.toUTF8();
}

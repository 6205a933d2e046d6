#include "processor/state/QRVTreeXml.h"

#include <unordered_map>
#include <vector>

namespace
{
    /** True when JUCE's XML reader takes the whole name as one name and nothing more: ASCII
        letters, digits and "_-:.". Other characters are judged by the C library's locale there. */
    bool isPlainName (const juce::String& name)
    {
        if (name.isEmpty())
            return false;

        for (auto* p = name.toRawUTF8(); *p != 0; ++p)
        {
            const auto c = *p;

            if (! ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                     || c == '_' || c == '-' || c == ':' || c == '.'))
                return false;
        }

        return true;
    }

    /** Writes the tree as XML text that JUCE's reader turns into the element createXml would make.
        The text only ever goes to that reader, which keeps every character of an attribute value
        but '&' and the quote as it is.

        A tree hands out its property values by name only, each found by a search from the first
        property; so the values are read in order from the tree's own binary form instead, walked
        beside the tree. */
    class TextWriter
    {
    public:
        explicit TextWriter (const juce::ValueTree& tree) : valueBytes (binaryOf (tree)) {}

        /** False when a name is not plain: the text is then of no use. */
        bool write (const juce::ValueTree& tree)
        {
            const auto type = tree.getType().toString();

            if (! isPlainName (type))
                return false;

            out << '<' << type;

            if (! writeAttributes (tree))
                return false;

            values.readCompressedInt();   // the number of children

            if (tree.getNumChildren() == 0)
            {
                out << "/>";
                return true;
            }

            out << '>';

            for (const auto& child : tree)
                if (! write (child))
                    return false;

            out << "</" << type << '>';
            return true;
        }

        juce::MemoryOutputStream out;

    private:
        struct Attribute
        {
            juce::Identifier name;
            juce::String value;
        };

        juce::MemoryBlock valueBytes;
        juce::MemoryInputStream values { valueBytes, false };

        static juce::MemoryBlock binaryOf (const juce::ValueTree& tree)
        {
            juce::MemoryOutputStream binary;
            tree.writeToStream (binary);
            return binary.getMemoryBlock();
        }
        std::vector<Attribute> attributes;
        std::unordered_map<const void*, size_t> positions;

        bool writeAttributes (const juce::ValueTree& tree)
        {
            values.readString();           // the type
            values.readCompressedInt();    // the number of properties

            attributes.clear();
            positions.clear();

            for (int i = 0; i < tree.getNumProperties(); ++i)
            {
                values.readString();       // the name
                const auto value = juce::var::readFromStream (values);

                // As NamedValueSet::copyToXmlAttributes names and writes them, and as
                // XmlElement::setAttribute keeps a name that comes twice (possible after fromXml):
                // in its first place, with its last value.
                const auto name = tree.getPropertyName (i);
                Attribute attribute { name, value.toString() };

                if (auto* binary = value.getBinaryData())
                    attribute = { juce::Identifier ("base64:" + name.toString()), binary->toBase64Encoding() };

                // Pooled names: equal names share one text address.
                const auto [where, isNew] = positions.emplace (attribute.name.getCharPointer().getAddress(), attributes.size());

                if (isNew)
                    attributes.push_back (std::move (attribute));
                else
                    attributes[where->second].value = std::move (attribute.value);
            }

            for (const auto& attribute : attributes)
            {
                if (! isPlainName (attribute.name.toString()))
                    return false;

                out << ' ' << attribute.name.toString() << "=\"";
                writeValue (attribute.value);
                out << '"';
            }

            return true;
        }

        void writeValue (const juce::String& value)
        {
            const auto* start = value.toRawUTF8();
            const auto* p = start;

            for (; *p != 0; ++p)
            {
                if (*p == '&' || *p == '"')
                {
                    out.write (start, (size_t) (p - start));
                    out << (*p == '&' ? "&amp;" : "&quot;");
                    start = p + 1;
                }
            }

            out.write (start, (size_t) (p - start));
        }
    };
}

std::unique_ptr<juce::XmlElement> QRVTreeXml::createXml (const juce::ValueTree& tree)
{
    if (! tree.isValid())
        return nullptr;

    TextWriter writer (tree);

    // Names the reader would not take back as they are (only trees built in code have them)
    // go the slow way.
    if (! writer.write (tree))
        return tree.createXml();

    return juce::parseXML (writer.out.toUTF8());
}

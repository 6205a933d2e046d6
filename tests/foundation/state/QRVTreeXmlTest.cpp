/*
 * Builds value trees that are awkward to write as XML and compares the text from QRVTreeXml with
 * that of JUCE, character for character. Each case holds a function that builds its tree when the
 * test runs, and the parameterized test writes that tree in six text formats. The expected text is
 * not stored anywhere: it comes from the linked JUCE in the same run, so a change in JUCE's output
 * moves the expectation with it.
 */
#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include "foundation/state/QRVTreeXml.h"

// The linear writer against JUCE's own createXml and writeTo, the reference it must match byte for byte.

namespace
{
    struct TreeXmlCase
    {
        const char* name;
        std::function<juce::ValueTree()> make;
    };

    void PrintTo (const TreeXmlCase& c, std::ostream* os) { *os << c.name; }

    // The parser's result is dereferenced unchecked, so the text has to be well-formed XML.
    juce::ValueTree treeFromText (const char* xml)
    {
        return juce::ValueTree::fromXml (*juce::parseXML (juce::String::fromUTF8 (xml)));
    }

    // Mixes integer, double, boolean and text properties, and has two children of the same type
    // with a childless, property-less element between them.
    juce::ValueTree nestedTree()
    {
        juce::ValueTree root ("Root");
        root.setProperty ("A", 1, nullptr).setProperty ("B", 2.5, nullptr);

        juce::ValueTree child ("Child");
        child.setProperty ("Text", "x", nullptr);
        child.appendChild (juce::ValueTree ("Grandchild").setProperty ("On", true, nullptr), nullptr);
        root.appendChild (child, nullptr);
        root.appendChild (juce::ValueTree ("Empty"), nullptr);
        root.appendChild (juce::ValueTree ("Child").setProperty ("Text", "y", nullptr), nullptr);
        return root;
    }

    juce::ValueTree treeWithAwkwardValues()
    {
        juce::ValueTree tree ("Values");
        // These are values, not markup: the first one really contains an ampersand followed by
        // "amp;", so its ampersand has to be escaped once more.
        const char* values[] = { "&amp; stays text",
                                 "\"quoted\" and 'apostrophes'",
                                 "<tag> & >",
                                 "line\nbreak\r\ntab\t",
                                 "   spaces   ",
                                 "",
                                 "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5",
                                 "&#65; &unknown;",
                                 "]]>" };

        for (int i = 0; i < (int) std::size (values); ++i)
            tree.setProperty ("V" + juce::String (i), juce::String::fromUTF8 (values[i]), nullptr);

        // The cast applies before the shift, giving 1099511627776, a value that does not fit into
        // 32 bits.
        tree.setProperty ("Int64", (juce::int64) 1 << 40, nullptr);
        tree.setProperty ("Double", 0.1, nullptr);
        tree.setProperty ("False", false, nullptr);
        tree.setProperty ("Void", juce::var(), nullptr);
        return tree;
    }

    juce::ValueTree treeWithBinaryValues()
    {
        juce::ValueTree tree ("Binary");
        // The data contains a zero byte, so its length has to come from sizeof and not from a
        // string function.
        const char bytes[] = { 0, 1, 2, '&', '"', (char) 0xff };
        tree.setProperty ("Data", juce::var (juce::MemoryBlock (bytes, sizeof (bytes))), nullptr);
        tree.setProperty ("After", 3, nullptr);
        // A text property named like the binary one's attribute: one attribute, the last value.
        tree.setProperty ("base64:Data", "text", nullptr);
        return tree;
    }

    juce::ValueTree treeWithManyProperties()
    {
        juce::ValueTree tree ("SessionInfo");

        // 7919 and 3000 share no factor, so the remainders run through 0 to 2999 once each, in
        // scrambled order: 0, 1919, 838 and so on. That gives 3000 different properties, none of
        // them overwritten.
        for (int i = 0; i < 3000; ++i)
            tree.setProperty ("PARAM_LOCK_" + juce::String ((i * 7919) % 3000), i % 2 == 0, nullptr);

        return tree;
    }

    // The names become part of the test names, so each has to be unique and made of letters and
    // digits only.
    const TreeXmlCase treeXmlCases[] = {
        { "Empty", [] { return juce::ValueTree ("Empty"); } },
        { "Nested", nestedTree },
        { "AwkwardValues", treeWithAwkwardValues },
        { "BinaryValues", treeWithBinaryValues },
        { "ManyProperties", treeWithManyProperties },
        // fromXml keeps a repeated attribute twice; JUCE writes it once, where it first stood.
        { "RepeatedName", [] { return treeFromText ("<T a=\"1\" b=\"2\" a=\"3\"><C x=\"1\" x=\"2\"/></T>"); } },
        { "NamesWithPunctuation", [] { return treeFromText ("<n.s:T-1 a-b=\"1\" c.d=\"2\" e:f=\"3\" _g=\"4\"/>"); } },
        { "NonAsciiName",
          [] { return juce::ValueTree ("T").setProperty (juce::String::fromUTF8 ("n\xc3\xa4me"), 1, nullptr); } },
        { "NonAsciiType",
          [] { return juce::ValueTree (juce::String::fromUTF8 ("T\xc3\xa4")).setProperty ("a", 1, nullptr); } },
        { "Deep",
          [] {
              // The long z value, followed by a further attribute, brings line wrapping into the
              // comparison.
              auto t = treeFromText ("<A x=\"1\"><B><C y=\"2\"><D/></C></B><E z=\"a b c d e f g h i j k l m n o p q r "
                                     "s t u v w x y z 0 1 2 3 4 5 6 7 8 9\" w=\"1\"/></A>");
              return t;
          } },
    };

    class TreeXml : public ::testing::TestWithParam<TreeXmlCase>
    {};
}

TEST_P (TreeXml, IsWhatJuceWritesInEveryTextFormat)
{
    const auto tree = GetParam().make();
    // Built once and used for each format, since the format affects only the writing.
    const auto reference = tree.createXml();

    juce::XmlElement::TextFormat narrow;
    // With a limit this low, wrapping starts after a few short attributes instead of only in long
    // elements.
    narrow.lineWrapLength = 10;

    juce::XmlElement::TextFormat custom;
    custom.customHeader = "<?xml version=\"1.0\"?>";
    custom.dtd = "<!DOCTYPE T>";
    custom.newLineChars = "\n";

    // singleLine and withoutHeader return changed copies, so custom keeps its own line ends in the
    // fifth entry while the sixth combines its header and document type with single-line output.
    const juce::XmlElement::TextFormat formats[] { {},
                                                   juce::XmlElement::TextFormat().singleLine(),
                                                   juce::XmlElement::TextFormat().withoutHeader(),
                                                   narrow,
                                                   custom,
                                                   custom.singleLine() };

    for (const auto& format : formats)
        EXPECT_EQ (QRVTreeXml::toString (tree, format), reference->toString (format));
}

// The last argument names each test after its case; without it GoogleTest would number them.
INSTANTIATE_TEST_SUITE_P (Cases, TreeXml, ::testing::ValuesIn (treeXmlCases), [] (const auto& caseInfo) {
    return std::string (caseInfo.param.name);
});

TEST (TreeXmlInvalid, AnInvalidTreeWritesNothing)
{
    // A default-constructed ValueTree is invalid and has no type to name an element after, so the
    // result has to be an empty string, without even a header.
    EXPECT_EQ (QRVTreeXml::toString (juce::ValueTree()), juce::String());
}

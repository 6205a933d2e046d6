/*
 * Feeds texts and raw bytes to QRVSafeXml and checks both what it refuses and what it hands on.
 * The parameterized cases cover acceptance and refusal, with a problem text expected exactly when
 * no element is returned. The remaining tests cover a round trip through JUCE's writer, the UTF-8
 * decoder, and elements with tens of thousands of attributes, whose order in the result is
 * compared with one the test works out itself.
 */
#include <gtest/gtest.h>

#include "foundation/state/QRVSafeXml.h"

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{
    // The number of levels is the depth of the innermost element: nested (2) opens two elements
    // and closes both, with no text between.
    juce::String nested (int levels)
    {
        juce::String text;

        for (int i = 0; i < levels; ++i)
            text << "<a>";

        for (int i = 0; i < levels; ++i)
            text << "</a>";

        return text;
    }

    struct TextCase
    {
        const char* name;
        juce::String text;
        bool accepted;
    };

    // GoogleTest finds this function by argument-dependent lookup and shows the case's name
    // instead of the bytes of the struct.
    void PrintTo (const TextCase& c, std::ostream* os) { *os << c.name; }

    class SafeXmlText : public ::testing::TestWithParam<TextCase>
    {};
}

TEST_P (SafeXmlText, PassesOnlyWhatJuceCanParseSafely)
{
    const auto& c = GetParam();
    const auto result = QRVSafeXml::parseText (c.text);

    // Element and problem exclude each other: an accepted text has an element and no problem, a
    // refused one has a problem and no element.
    EXPECT_EQ (result.element != nullptr, c.accepted) << result.problem;
    EXPECT_EQ (result.problem.isEmpty(), c.accepted) << result.problem;
}

// Several cases aim at depth counting that looks at characters rather than at structure. In
// deepNestingHiddenInAttributes the "/>" stands inside quotes, so all 5000 tags stay open. In
// closingTagsInsideCdataDoNotClose the closing tags are mere text, so maximumDepth levels lie
// inside one open element, which is one too many. The character reference 110000 in hex is the
// first number above the Unicode range.
const TextCase textCases[] {
    { "declarationCommentsAndSelfClosing",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!-- c --><A x=\"1\" y='&lt;&amp;&#65;&#x42;'><B/><!-- c --><C>t&gt;<![CDATA[<not/>]]></C></A>",
      true },
    { "textAfterTheOuterElementIsIgnored", "<a/>whatever <b", true },
    { "nestingAtTheLimit", nested (QRVSafeXml::maximumDepth), true },
    { "nestingOneBeyondTheLimit", nested (QRVSafeXml::maximumDepth + 1), false },
    { "deepNestingHiddenInAttributes", juce::String ("<a x=\"/>\">").repeatedString ("<a x=\"/>\">", 5000), false },
    { "closingTagsInsideCdataDoNotClose", "<a><![CDATA[</a></a></a>]]>" + nested (QRVSafeXml::maximumDepth), false },
    { "documentTypeDeclaration", "<!DOCTYPE a [<!ENTITY e \"<a>&e;</a>\">]><a>&e;</a>", false },
    { "unknownEntity", "<a>&e;</a>", false },
    { "entityNamedLikeAnElement", "<a>&<b>;</a>", false },
    { "cutHexReference", "<a>&#x", false },
    { "referenceToZero", "<a>&#0;</a>", false },
    { "referenceAboveUnicode", "<a>&#x110000;</a>", false },
    { "lessThanInAttribute", "<a x=\"</a>\"/>", false },
    { "strayQuoteInTag", "<a \"x\"/>", false },
    { "unterminatedComment", "<a><!-- </a>", false },
    { "instructionBeforeTextInsideAnElement", "<a><?pi?>text</a>", false },
    { "instructionBeforeAChildInsideAnElement", "<a><?pi?><b/></a>", false },
    { "unmatchedTags", "<a><b></a>", false },
    { "noElement", "just text", false },
    { "empty", "", false },
};

INSTANTIATE_TEST_SUITE_P (Cases, SafeXmlText, ::testing::ValuesIn (textCases));

TEST (SafeXml, ARealStateRoundTripsUnchanged)
{
    juce::XmlElement root ("Tarvex");
    auto* meta = root.createNewChildElement ("Meta");
    meta->setAttribute ("VERSION", "1.0.0");
    // Holds the characters that need escaping in an attribute, so the round trip covers both
    // writing and decoding them.
    meta->setAttribute ("TAGS", "a<b>&\"c\"");
    root.createNewChildElement ("App_State")->createNewChildElement ("Parameters");

    const auto text = root.toString (juce::XmlElement::TextFormat().singleLine());
    const auto result = QRVSafeXml::parseText (text);

    ASSERT_NE (result.element, nullptr) << result.problem;
    // With false as the second argument the order of the attributes counts too.
    EXPECT_TRUE (result.element->isEquivalentTo (&root, false));
}

TEST (SafeXml, DecodesOnlyValidUtf8UpToTheFirstZero)
{
    struct BytesCase
    {
        const char* name;
        std::vector<juce::uint8> bytes;
        bool valid;
        const char* text;
    };

    // In stopsAtZero the byte 0xff, which cannot occur in valid UTF-8, lies behind the zero and
    // must not make the input invalid.
    const BytesCase cases[] {
        { "ascii", { 'a', 'b' }, true, "ab" },
        { "byteOrderMarkSkipped", { 0xef, 0xbb, 0xbf, 'a' }, true, "a" },
        { "stopsAtZero", { 'a', 0, 0xff }, true, "a" },
        { "twoByteCharacter", { 0xc3, 0xa9 }, true, "\xc3\xa9" },
        { "cutAtTheEnd", { 'a', 0xf0, 0x9f }, false, "" },
        { "strayContinuation", { 0x80 }, false, "" },
        { "overlongSlash", { 0xc0, 0xaf }, false, "" },
        { "surrogate", { 0xed, 0xa0, 0x80 }, false, "" },
        { "aboveUnicode", { 0xf4, 0x90, 0x80, 0x80 }, false, "" },
    };

    for (const auto& c : cases)
    {
        // Starts with other content, so a refused input passes only if the decoder clears the
        // string.
        juce::String text ("left over");
        EXPECT_EQ (QRVSafeXml::decodeUtf8 (c.bytes.data(), c.bytes.size(), text), c.valid) << c.name;
        EXPECT_EQ (text, juce::String::fromUTF8 (c.text)) << c.name;
    }
}

TEST (SafeXml, AHugeTextKeepsEveryAttributeWithItsValue)
{
    // Above the size where the attributes reach JUCE's parser in name order: the same attributes
    // with the same values, a name held twice in its own order, the content as it was.
    for (const int numAttributes : { 100, 70000 })
    {
        // Padding to six digits makes the order by name equal the order by number: N000009 comes
        // before N000010, whereas N10 would come before N9.
        const auto name = [] (int i) { return "N" + juce::String (i).paddedLeft ('0', 6); };

        juce::MemoryOutputStream text, inTextOrder, inNameOrder;
        text << "<?xml version=\"1.0\"?>\n<Root x=\"first\" ";

        // Counts down, so the order in the text is the reverse of the order by name and the two
        // expected results cannot be confused.
        for (int i = numAttributes; --i >= 0;)
        {
            // Line breaks, single quotes and a bare double quote vary the input; the writer's form
            // has one blank, double quotes and escaped characters.
            text << "\n  " << name (i) << "='" << i << " &amp; \" >' ";
            inTextOrder << ' ' << name (i) << "=\"" << i << " &amp; &quot; &gt;\"";
        }

        for (int i = 0; i < numAttributes; ++i)
            inNameOrder << ' ' << name (i) << "=\"" << i << " &amp; &quot; &gt;\"";

        text << "x=\"second\"><Child b=\"2\" a=\"1\"/>text<Other/></Root>";

        const auto result = QRVSafeXml::parseText (text.toString());
        ASSERT_NE (result.element, nullptr) << result.problem;

        // The 1000 only tells the two runs apart and is not the size at which the order changes.
        // In the huge text both x attributes follow the N names, because capitals sort before
        // small letters, and "first" stays ahead of "second". Child is sorted too, although it has
        // just two attributes.
        const auto expected = numAttributes > 1000
                                  ? "<Root" + inNameOrder.toString()
                                        + " x=\"first\" x=\"second\"><Child a=\"1\" b=\"2\"/>text<Other/></Root>"
                                  : "<Root x=\"first\"" + inTextOrder.toString()
                                        + " x=\"second\"><Child b=\"2\" a=\"1\"/>text<Other/></Root>";

        EXPECT_EQ (result.element->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()), expected)
            << numAttributes;
    }
}

TEST (SafeXml, AHugeElementsAttributesComeInTheOrderOfAPlainStableSortByName)
{
    // Names that share a long prefix and differ only far behind it, names that begin other names,
    // names told apart by punctuation and repeated names: the order is the one a plain stable
    // sort by bytes gives.
    struct Family
    {
        const char* name;
        std::function<juce::String (int)> make;
    };

    // Examples: i = 10 gives a first-family name ending in 3_LONG_TAIL_10. In the second, 0 gives
    // "A" and 27 gives "AB_27". The third has 7 times 50, or 350, different names, so each occurs
    // 200 times.
    const Family families[] {
        { "far behind a shared prefix",
          [] (int i) { return "PARAM_LOCK_SHARED_PART_" + juce::String (i % 7) + "_LONG_TAIL_" + juce::String (i); } },
        { "beginning one another",
          [] (int i) {
              return juce::String ("ABCDEFGHIJKLMNOPQRSTUVWXYZ").substring (0, 1 + i % 26)
                     + juce::String (i / 26 % 3 == 0 ? "" : "_" + juce::String (i));
          } },
        { "punctuated and repeated",
          [] (int i) {
              return "N" + juce::String::charToString (juce::String ("-.:_9Az")[i % 7]) + juce::String (i % 50);
          } },
    };

    for (const auto& family : families)
    {
        std::vector<std::pair<std::string, int>> attributes;

        // The value is the running number, which makes the order among equal names visible in the
        // result.
        for (int i = 0; i < 70000; ++i)
            attributes.emplace_back (family.make (i).toStdString(), i);

        // The fixed seed gives the same shuffle on every run with the same standard library.
        std::shuffle (attributes.begin(), attributes.end(), std::mt19937 (20261214));

        juce::MemoryOutputStream text, expected;
        text << "<Root";
        expected << "<Root";

        for (const auto& [name, value] : attributes)
            text << ' ' << juce::String::fromUTF8 (name.data(), (int) name.size()) << "=\"" << value << '"';

        // Comparing only the names leaves equal ones in their shuffled order, the order in which
        // the text holds them.
        std::stable_sort (attributes.begin(), attributes.end(), [] (const auto& a, const auto& b) {
            return a.first < b.first;
        });

        for (const auto& [name, value] : attributes)
            expected << ' ' << juce::String::fromUTF8 (name.data(), (int) name.size()) << "=\"" << value << '"';

        text << "/>";
        expected << "/>";

        const auto result = QRVSafeXml::parseText (text.toString());
        ASSERT_NE (result.element, nullptr) << family.name << ": " << result.problem;
        // Comparing inside EXPECT_TRUE keeps two texts of 70000 attributes out of a failure
        // message.
        EXPECT_TRUE (result.element->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                     == expected.toString())
            << family.name;
    }
}

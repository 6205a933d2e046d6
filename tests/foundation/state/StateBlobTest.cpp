/*
 * Checks the blob a host stores for the plugin: its byte layout, the XML tree inside it, and what
 * a restore does with good, unusual and refused input. The tests save from a StateTestInstance, in
 * places edit the XML or the bytes, and restore into the same or a second instance. Snapshots,
 * getters or a second save then show what was kept. A blob is four magic bytes, a little-endian
 * text length, the text and a zero byte, so its size is the text length plus 9, and the helpers
 * that build or damage blobs rely on those offsets.
 */
#include <gtest/gtest.h>

#include "constants/ProductParameterIds.h"
#include "notices/QRVIssueYesNo.h"
#include "foundation/state/QRVSafeXml.h"
#include "tests/support/LogFileLines.h"
#include "tests/support/StateTestInstance.h"
#include "tests/support/TestEnvironment.h"
#include "notices/QRVActionableIssueManagerInterface.h"
#include "foundation/settings/QRVGlobalProperties.h"
#include "foundation/interfaces/QRVPresetManagerInterface.h"
#include "foundation/session/QRVSessionInfo.h"
#include "processor/presets/QRVLoadedPresetInfo.h"

namespace
{
    // Keeps document order and repeats, so comparing the joined result checks the order and number
    // of the children as well as their names.
    juce::StringArray childTags (const juce::XmlElement& element)
    {
        juce::StringArray tags;

        for (auto* child : element.getChildIterator())
            tags.add (child->getTagName());

        return tags;
    }

    juce::StringArray attributeNames (const juce::XmlElement& element)
    {
        juce::StringArray names;

        for (int i = 0; i < element.getNumAttributes(); ++i)
            names.add (element.getAttributeName (i));

        return names;
    }

    // Reads the whole log on every call. The log may already hold matching lines, so a caller
    // compares the counts from before and after its action.
    int countLogLines (const juce::String& text)
    {
        int count = 0;

        for (const auto& line : LogFileLines::read())
            count += line.contains (text) ? 1 : 0;

        return count;
    }

    /** An instance whose parameters, processing options, locks and record all differ from a
        fresh one. */
    void makeEverythingDiffer (StateTestInstance& instance)
    {
        // 0.125, 0.75 and 0.25 are exact in binary floating point, so setting them adds no
        // rounding of its own.
        instance.parameter (0).setValueNotifyingHost (0.125f);
        instance.parameter (1).setValueNotifyingHost (0.75f);
        instance.parameter (2).setValueNotifyingHost (0.25f);

        auto& services = instance.services();
        // A fresh instance saves 0 for the oversampling factor and 5 for the block size, so 2 and
        // 3 both count as changes.
        services.getGlobalProperties()->setOversamplingFactor (2);
        services.getGlobalProperties()->setInternalBlockSize (3);
        services.getSessionInfo()->setParameterLocked (ProductParameterIds[2], true);
        services.getSessionInfo()->setNodePropertyLocked (3, "SubPresetName", true);
    }
}

TEST (StateBlob, AFreshInstanceWritesTheLayoutAndTreeInOrder)
{
    StateTestInstance instance;
    const auto blob = instance.save();
    const auto* bytes = static_cast<const char*> (blob.getData());

    // Four magic bytes, four length bytes and the closing zero make 9, so a larger blob has at
    // least one byte of text. This has to stop the test on failure, because the reads below index
    // into the data.
    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (std::string (bytes, 4), "VC2!");
    // The stored length leaves out the 8 bytes before the text and the zero after it: a blob of
    // 1009 bytes stores 1000.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) blob.getSize() - 9);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    const juce::String text (bytes + 8, blob.getSize() - 9);
    // A single space, not a line break, separates the XML declaration from the root element.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Tarvex>")) << text;
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto xml = instance.saveAsXml();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (childTags (*xml).joinIntoString (","), "Meta,App_State,SessionInfo,session_preset_meta");

    const auto* meta = xml->getChildByName ("Meta");
    EXPECT_EQ (attributeNames (*meta).joinIntoString (","), "UUID,PRODUCT_ID,VERSION");
    EXPECT_EQ (meta->getStringAttribute ("UUID"), "NA");
    EXPECT_EQ (meta->getStringAttribute ("PRODUCT_ID"), "tarvex");
    EXPECT_EQ (meta->getStringAttribute ("VERSION"), "1.0.0");

    const auto* appState = xml->getChildByName ("App_State");
    EXPECT_EQ (
        childTags (*appState).joinIntoString (","),
        "Parameters,Node_Properties,Connections,Processor_Group_States,Processor_Group_Bank_States,Global_Properties");
    // One child element per parameter, named by its id and in the order of ProductParameterIds, so
    // reordering that list changes the saved layout.
    EXPECT_EQ (childTags (*appState->getChildByName ("Parameters")).joinIntoString (","),
               ProductParameterIds.joinIntoString (","));
    EXPECT_EQ (appState->getChildByName ("Global_Properties")->getStringAttribute ("OversamplingFactor"), "0");
    EXPECT_EQ (appState->getChildByName ("Global_Properties")->getStringAttribute ("InternalBlockSize"), "5");

    const auto* presetMeta = xml->getChildByName ("session_preset_meta");
    EXPECT_EQ (attributeNames (*presetMeta).joinIntoString (","),
               "preset_file_path,preset_file_name,preset_file_pack,preset_file_uid");
    EXPECT_EQ (presetMeta->getStringAttribute ("preset_file_path"), "");
    EXPECT_EQ (presetMeta->getStringAttribute ("preset_file_name"), "Default");
    EXPECT_EQ (presetMeta->getStringAttribute ("preset_file_pack"), "");
    EXPECT_EQ (presetMeta->getStringAttribute ("preset_file_uid"), "NA");
}

TEST (StateBlob, SavingLeavesTheLiveTreesWhereTheyAre)
{
    StateTestInstance instance;
    makeEverythingDiffer (instance);
    const auto before = instance.snapshot();

    instance.save();

    // A ValueTree has at most one parent. If saving had attached the live trees to the tree it
    // writes and left them there, they would have a valid parent here.
    EXPECT_FALSE (instance.services().getGlobalProperties()->tree.getParent().isValid());
    EXPECT_FALSE (instance.services().getSessionInfo()->tree.getParent().isValid());
    EXPECT_EQ (instance.snapshot(), before);

    // A second save must find the tree free again and write the same state.
    EXPECT_EQ (instance.save(), instance.save());
}

TEST (StateBlob, AHostRoundTripKeepsParametersGlobalPropertiesAndLocks)
{
    StateTestInstance original;
    makeEverythingDiffer (original);
    const auto blob = original.save();

    StateTestInstance restored;
    restored.restore (blob);

    // The values travel through text, so they are compared within a tolerance instead of bit for
    // bit.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR (restored.parameter (i).getValue(), original.parameter (i).getValue(), 1.0e-6f) << i;

    auto& services = restored.services();
    EXPECT_EQ (services.getGlobalProperties()->getOversamplingFactor(), 2);
    EXPECT_EQ (services.getGlobalProperties()->getInternalBlockSize(), 3);
    EXPECT_TRUE (services.getSessionInfo()->isParameterLocked (ProductParameterIds[2]));
    EXPECT_TRUE (services.getSessionInfo()->isNodePropertyLocked (3, "SubPresetName"));
    // Compares the whole tree, which also catches a lock that appears in the restored instance
    // without having been set in the original.
    EXPECT_TRUE (services.getSessionInfo()->tree.isEquivalentTo (original.services().getSessionInfo()->tree));

    // From the first restore on, the state travels unchanged (a restore may add properties the
    // graph keeps for every node, such as its bypass state).
    StateTestInstance again;
    again.restore (restored.save());
    EXPECT_EQ (again.save(), restored.save());
}

TEST (StateBlob, AReloadedStateSavesTheSameBytesFromTheFirstSave)
{
    // A host that compares the state it saved with the one it reads back after reloading it
    // must see no change that nobody made: neither in the instance it reloaded nor in a new one.
    for (const auto edited : { false, true })
    {
        SCOPED_TRACE (edited ? "edited" : "fresh");
        StateTestInstance instance;

        if (edited)
            makeEverythingDiffer (instance);

        const auto first = instance.save();
        instance.restore (first);
        EXPECT_EQ (instance.save(), first);

        StateTestInstance other;
        other.restore (first);
        EXPECT_EQ (other.save(), first);
    }
}

//==============================================================================
namespace
{
    // One way to spoil a blob. The make function gets a valid blob, which it may alter or ignore,
    // and logText is the part of the log line that must explain the refusal.
    struct BadBlobCase
    {
        const char* name;
        std::function<juce::MemoryBlock (const juce::MemoryBlock& valid)> make;
        const char* logText;
    };

    // GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
    // place of the raw bytes of the struct.
    void PrintTo (const BadBlobCase& c, std::ostream* os) { *os << c.name; }

    // The blob is taken by value, so the caller's valid blob stays as it was. The index must lie
    // inside the data, since it isn't checked.
    juce::MemoryBlock withByte (juce::MemoryBlock blob, size_t index, char value)
    {
        static_cast<char*> (blob.getData())[index] = value;
        return blob;
    }

    // Overwrites bytes 4 to 7 only; the text and the real size stay, so the stored length can
    // disagree with the data. The blob needs at least 8 bytes.
    juce::MemoryBlock withLength (juce::MemoryBlock blob, juce::uint32 length)
    {
        // After this the bytes lie in memory in little-endian order on either kind of machine, so
        // they can be copied as they are.
        const auto little = juce::ByteOrder::swapIfBigEndian (length);
        std::memcpy (static_cast<char*> (blob.getData()) + 4, &little, 4);
        return blob;
    }

    /** A blob around the bytes, which need not be UTF-8. */
    juce::MemoryBlock withText (const std::string& bytes)
    {
        juce::MemoryBlock blob;
        juce::MemoryOutputStream out (blob, false);
        out.write ("VC2!", 4);
        // writeInt writes little-endian, as the layout needs. "not a state at all" has 18 bytes,
        // so 18 is stored and the blob is 27 bytes long.
        out.writeInt ((int) bytes.size());
        out.write (bytes.data(), bytes.size());
        out.writeByte (0);
        // The stream may have grown the block beyond what was written. Flushing trims it to the
        // written size, so the returned blob has no spare bytes at its end.
        out.flush();
        return blob;
    }

    /** A state of another instance, with other values and other locks, saved under that version. */
    juce::MemoryBlock otherStateOfVersion (const juce::String& version)
    {
        // These values differ from those of makeEverythingDiffer (0.9 against 0.125, a lock on id
        // 0 instead of 2, factor 1 instead of 2), so even a partly applied state shows up in the
        // snapshot.
        StateTestInstance other;
        other.parameter (0).setValueNotifyingHost (0.9f);
        other.services().getSessionInfo()->setParameterLocked (ProductParameterIds[0], true);
        other.services().getGlobalProperties()->setOversamplingFactor (1);

        auto xml = other.saveAsXml();
        xml->getChildByName ("Meta")->setAttribute ("VERSION", version);
        return makeBlob (*xml);
    }

    class HostStateRefused : public ::testing::TestWithParam<BadBlobCase>
    {};
}

TEST_P (HostStateRefused, ChangesNothingAndSaysWhy)
{
    const auto& c = GetParam();

    StateTestInstance instance;
    // Starting from changed values means that a refusal which fell back to defaults would fail the
    // snapshot comparison too.
    makeEverythingDiffer (instance);
    const auto before = instance.snapshot();
    const auto linesBefore = countLogLines (c.logText);
    // Recording starts after the setup, so the list holds only what the attempted restore sends.
    instance.recordLoadMessages();

    const auto blob = c.make (instance.save());
    instance.processor().setStateInformation (blob.getData(), (int) blob.getSize());

    EXPECT_EQ (instance.snapshot(), before);
    EXPECT_TRUE (instance.loadMessages.isEmpty()) << instance.loadMessages.joinIntoString (",");
    // Exactly one more line: a silent refusal fails here, and so does one that is logged twice.
    EXPECT_EQ (countLogLines (c.logText), linesBefore + 1) << c.logText;
}

// Most cases break one rule of the layout or the text. The length 0x80000000 is reported as a
// signed 32-bit number, hence -2147483648. Halving the stored length ends the text before its
// closing tags, and only the start of that message is fixed. repeatedString is static, so the
// string it is called on adds nothing and the text is 100000 opening tags, far over the limit of
// 128. The last case is well formed and is refused for its version alone.
const BadBlobCase badBlobCases[] {
    { "empty", [] (auto&) { return juce::MemoryBlock(); }, "the blob is too short (0 bytes)" },
    { "onlyMagicAndLength",
      [] (auto& v) { return juce::MemoryBlock (v.getData(), 8); },
      "the blob is too short (8 bytes)" },
    { "magicByte0", [] (auto& v) { return withByte (v, 0, 'v'); }, "the blob does not start with \"VC2!\"" },
    { "magicByte3", [] (auto& v) { return withByte (v, 3, '?'); }, "the blob does not start with \"VC2!\"" },
    { "lengthZero", [] (auto& v) { return withLength (v, 0); }, "the blob stores a text length of 0" },
    { "lengthNegative",
      [] (auto& v) { return withLength (v, 0x80000000u); },
      "the blob stores a text length of -2147483648" },
    { "lengthCutsTheText",
      [] (auto& v) { return withLength (v, (juce::uint32) v.getSize() / 2); },
      "Ignored the host state: the blob holds text that " },
    { "notXml", [] (auto&) { return withText ("not a state at all"); }, "the blob holds text that has no element" },
    { "notUtf8",
      [] (auto&) { return withText ("<Tarvex>\xff</Tarvex>"); },
      "the blob holds text that is not UTF-8 text" },
    { "nestedTooDeep",
      [] (auto&) { return withText (juce::String ("<a>").repeatedString ("<a>", 100000).toStdString()); },
      "the blob holds text that nests elements more than 128 deep" },
    { "documentType",
      [] (auto&) { return withText ("<!DOCTYPE a [<!ENTITY e \"<a>&e;</a>\">]><a>&e;</a>"); },
      "the blob holds text that has a document type declaration" },
    { "newerMajorVersion",
      [] (auto&) { return otherStateOfVersion ("2.0.0"); },
      "it was written by version 2.0.0, newer than 1.0.0" },
};

INSTANTIATE_TEST_SUITE_P (Cases, HostStateRefused, ::testing::ValuesIn (badBlobCases));

// The notice gives only the major version: a state from 2.1.0 asks for "v2".
TEST (StateBlob, ANewerStateRaisesTheUpdateNoticeNamingThisProduct)
{
    StateTestInstance instance;
    instance.restore (otherStateOfVersion ("2.1.0"));

    const auto issues = instance.services().getActionableIssueManager()->getIssues();
    // Must stop the test on failure, because front() on an empty list is undefined.
    ASSERT_EQ (issues.size(), 1u);
    EXPECT_EQ (issues.front()->getTitle(), "Update Required");
    EXPECT_EQ (issues.front()->getMessage(), "This preset requires Tarvex v2 or later to load.");
    EXPECT_EQ (issues.front()->getQuestion(), "Please update and try again.");
    EXPECT_EQ (issues.front()->getIcon().svgData, QRVIssues::BellIcon.svgData);
}

// A stored length that is too large is tolerated, unlike one that is zero, negative or too short.
// With a 1009-byte blob the length says 4036, and the 1000 bytes of text present are still read in
// full.
TEST (StateBlob, ALengthBeyondTheDataIsCutToTheDataPresent)
{
    StateTestInstance original;
    makeEverythingDiffer (original);
    auto blob = original.save();
    const auto longer = withLength (blob, (juce::uint32) blob.getSize() * 4);

    StateTestInstance restored;
    restored.restore (longer);

    EXPECT_EQ (restored.snapshot(), original.snapshot());
}

//==============================================================================
TEST (StateBlob, TheRestoredPresetNameFallsBackToAnExistingFilesName)
{
    const auto folder = TestEnvironment::makeTempFolder ("preset-name");
    const auto existing = folder.getChildFile ("Warm Pad.xml");
    existing.replaceWithText ("<Tarvex/>");

    struct NameCase
    {
        const char* name;
        std::function<void (juce::XmlElement&)> edit;
        const char* expected;
    };

    // An empty name is replaced by the file's name without its extension, but only if that file
    // exists; otherwise it stays empty. A missing attribute gives "Default" instead, so empty and
    // missing must stay distinct. A name that is given wins over the file's name.
    const NameCase cases[] {
        { "emptyNameExistingFile",
          [&] (auto& m) {
              m.setAttribute ("preset_file_name", "");
              m.setAttribute ("preset_file_path", existing.getFullPathName());
          },
          "Warm Pad" },
        { "emptyNameMissingFile",
          [&] (auto& m) {
              m.setAttribute ("preset_file_name", "");
              m.setAttribute ("preset_file_path", folder.getChildFile ("gone.xml").getFullPathName());
          },
          "" },
        { "nameMissing", [&] (auto& m) { m.removeAttribute ("preset_file_name"); }, "Default" },
        { "nameGiven",
          [&] (auto& m) {
              m.setAttribute ("preset_file_name", "Kept");
              m.setAttribute ("preset_file_path", existing.getFullPathName());
          },
          "Kept" },
    };

    for (const auto& c : cases)
    {
        StateTestInstance instance;
        auto xml = instance.saveAsXml();
        c.edit (*xml->getChildByName ("session_preset_meta"));

        instance.restore (makeBlob (*xml));
        EXPECT_EQ (instance.services().getPresetManager()->getLoadedPresetInfo()->name, c.expected) << c.name;
    }
}

TEST (StateBlob, AStateWithoutSessionMetaTakesTheDefaults)
{
    StateTestInstance instance;
    auto xml = instance.saveAsXml();
    // The second argument deletes the element as well as detaching it.
    xml->removeChildElement (xml->getChildByName ("session_preset_meta"), true);

    instance.restore (makeBlob (*xml));

    const auto& record = *instance.services().getPresetManager()->getLoadedPresetInfo();
    EXPECT_EQ (record.presetFile, juce::File());
    EXPECT_EQ (record.name, "Default");
    // The default for a missing element is "User", whereas a fresh instance writes an empty pack,
    // so the two cases can't share one expected value.
    EXPECT_EQ (record.pack, "User");
    EXPECT_EQ (record.uid, "NA");
}

//==============================================================================
TEST (StateBlob, ManyLocksInAnyOrderComeBackWholeAndAreSavedInTheirOrder)
{
    constexpr int numLocks = 20000;

    struct OrderCase
    {
        const char* name;
        std::function<int (int)> numberAt;
    };
    // Each order yields every number from 0 to 19999 once. The scattered one does so because 7919
    // shares no factor with 20000; it begins 0, 7919, 15838, 3757.
    const OrderCase orders[] {
        { "ascending", [] (int i) { return i; } },
        { "descending", [] (int i) { return numLocks - 1 - i; } },
        { "scattered", [] (int i) { return (int) (((juce::int64) i * 7919) % numLocks); } },
    };

    for (const auto& order : orders)
    {
        StateTestInstance instance;

        // Names this process has not seen, one lock of every third one false.
        juce::StringArray names;
        juce::MemoryOutputStream locks;

        for (int i = 0; i < numLocks; ++i)
        {
            // The order's name is part of the lock's name, so the second and third rounds bring
            // new names as well. Padding to six digits, as in PARAM_LOCK_scattered007919, makes
            // text order match number order, so "ascending" also holds for the strings.
            names.add ("PARAM_LOCK_" + juce::String (order.name)
                       + juce::String (order.numberAt (i)).paddedLeft ('0', 6));
            locks << ' ' << names[i] << "=\"" << (i % 3 == 0 ? 0 : 1) << '"';
        }

        const auto blob = instance.save();
        // Skips the 8 bytes in front of the text and leaves out the closing zero.
        const auto text =
            juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 9);
        // The locks go in as attributes right behind the tag name, which works whether or not the
        // element closes itself.
        instance.restore (
            makeBlob (*juce::parseXML (text.replace ("<SessionInfo", "<SessionInfo" + locks.toString()))));

        const auto& tree = instance.services().getSessionInfo()->tree;
        // The exact count shows that no lock was lost or merged and that nothing else was added.
        // The loop below indexes up to this count, so a mismatch has to stop the test.
        ASSERT_EQ (tree.getNumProperties(), numLocks) << order.name;

        const auto saved = instance.saveAsXml();
        const auto* session = saved->getChildByName ("SessionInfo");
        ASSERT_NE (session, nullptr);
        ASSERT_EQ (session->getNumAttributes(), numLocks) << order.name;

        for (int i = 0; i < numLocks; ++i)
        {
            ASSERT_EQ (tree.getPropertyName (i).toString(), names[i]) << order.name << " " << i;
            ASSERT_EQ (session->getAttributeName (i), names[i]) << order.name << " " << i;
            // A false lock is kept and written as "0", not dropped: locks 0, 3 and 6 read "0",
            // while 1, 2 and 4 read "1".
            ASSERT_EQ (session->getAttributeValue (i), i % 3 == 0 ? "0" : "1") << order.name << " " << i;
        }
    }
}

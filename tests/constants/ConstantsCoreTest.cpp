/*
 * Pins the texts, order and numbers of the shared constants by comparing them with literals
 * spelled out here, so a renamed key or a reordered list fails. Ordered string lists go through
 * expectList, single keys through a table of pairs, and the channel maps are read in both
 * directions. A deliberate change to a constant needs the same change here.
 */
#include <gtest/gtest.h>

#include "constants/GraphChannelNameMaps.h"
#include "constants/GraphNodeIndexMap.h"
#include "constants/GraphStateSectionNames.h"
#include "constants/MappedValueIds.h"
#include "constants/NodePropertyIds.h"
#include "constants/ProductParameterIds.h"
#include "constants/ProgramKeys.h"
#include "constants/SessionPresetKeys.h"

namespace
{
    void expectList (const juce::StringArray& list, std::initializer_list<const char*> expected)
    {
        // A fatal failure leaves just this helper, so the caller still goes on to its next list.
        // Matching sizes also keep the loop within the list.
        ASSERT_EQ (list.size(), (int) expected.size());
        int i = 0;
        // The message is built after the comparison has run i++, so i - 1 names the entry just
        // compared, 0 for the first.
        for (auto* text : expected)
            EXPECT_EQ (list[i++], juce::String (text)) << "entry " << (i - 1);
        EXPECT_TRUE (list[list.size()].isEmpty()) << "reading beyond the end gives an empty string";
    }
}

TEST (ConstantsCore, OrderedListsHoldTheirEntriesInOrder)
{
    expectList (ProductParameterIds,
                { "QRVTarvexCompressorNode_Main_Depth",
                  "QRVTarvexCompressorNode_Main_Tone",
                  "QRVTarvexCompressorNode_Main_Mix" });

    expectList (GraphStateSectionNames,
                { "Node_Properties",
                  "Processor_Group_States",
                  "Processor_Group_Bank_States",
                  "Parameters",
                  "Global_Properties",
                  "Connections" });

    // Stops the test here on a wrong size, before the two subscripts below can read past the end.
    ASSERT_EQ (NodePropertyIds.size(), 2u);
    EXPECT_EQ (NodePropertyIds[0].toString(), "Bypassed");
    EXPECT_EQ (NodePropertyIds[1].toString(), "SubPresetName");
}

TEST (ConstantsCore, KeysHaveTheirExactTexts)
{
    // The first member is a String held by value, so the temporaries returned by toString() live
    // on in the table.
    const std::pair<juce::String, const char*> cases[] = {
        { GraphConnectionIds::Connection.toString(), "Connection" },
        { GraphConnectionIds::SourceNode.toString(), "SourceNode" },
        { GraphConnectionIds::SourceChannel.toString(), "SourceChannel" },
        { GraphConnectionIds::DestinationNode.toString(), "DestinationNode" },
        { GraphConnectionIds::DestinationChannel.toString(), "DestinationChannel" },
        { ProgramKeys::OversamplingFactor.toString(), "OversamplingFactor" },
        { ProgramKeys::InternalBlockSize.toString(), "InternalBlockSize" },
        { ProgramKeys::SessionInfo, "SessionInfo" },
        { ProgramKeys::DevFeaturesMode.toString(), "DEV_FEATURES_MODE" },
        { ProgramKeys::DevFeaturesValueTree.toString(), "DEV_FEATURES_VALUE_TREE" },
        { ProgramKeys::FrameRateIndex.toString(), "FRAME_RATE_INDEX" },
        { SessionPresetKeys::sessionPresetMeta, "session_preset_meta" },
        { SessionPresetKeys::presetFilePath, "preset_file_path" },
        { SessionPresetKeys::presetFilePack, "preset_file_pack" },
        { SessionPresetKeys::presetFileName, "preset_file_name" },
        { SessionPresetKeys::presetFileUid, "preset_file_uid" },
        { MappedValueIds::unmappedValue.toString(), "unmapped_value" },
        { MappedValueIds::mappedValue.toString(), "mapped_value" },
    };

    for (const auto& [actual, expected] : cases)
        EXPECT_EQ (actual, juce::String (expected));
}

TEST (ConstantsCore, IdentifiersEqualRunTimeIdentifiersOfTheSameText)
{
    EXPECT_EQ (ProgramKeys::OversamplingFactor, juce::Identifier ("OversamplingFactor"));
    // juce::Identifier compares the addresses of pooled strings. Joining the text at run time
    // starts from a different buffer, so equality shows that the pool brings equal texts to one
    // entry.
    EXPECT_EQ (NodePropertyIds[0], juce::Identifier (juce::String ("Bypass") + "ed"));
}

TEST (ConstantsCore, NodeNamesMapToTheirIds)
{
    // clang-format off
    const std::pair<const char*, int> cases[] = {
        { "AudioInputNode", 1 },
        { "MidiInputNode", 2 },
        { "QRVTarvexCompressorNode_Main", 3 },
        { "AudioOutputNode", 4 },
        { "MidiOutputNode", 5 },
    };
    // clang-format on

    EXPECT_EQ (GraphNodeIndexMap.size(), std::size (cases));
    // These lookups go through lookupNodeKind, while the size check above and the case check below
    // read the map itself.
    for (const auto& [name, id] : cases)
        EXPECT_EQ (lookupNodeKind (name), id) << name;

    EXPECT_EQ (GraphNodeIndexMap.count ("audioinputnode"), 0u) << "lookup is case-sensitive";
}

TEST (ConstantsCore, ChannelNamesMapBothWaysIncludingMidi)
{
    using namespace GraphChannelNameMaps;

    // at() throws on a missing key, so an absent channel fails the test.
    EXPECT_EQ (inputNumberToName.at (0), "AudioIn0");
    EXPECT_EQ (inputNumberToName.at (1), "AudioIn1");
    EXPECT_EQ (outputNumberToName.at (0), "AudioOut0");
    EXPECT_EQ (outputNumberToName.at (1), "AudioOut1");

    for (const auto* maps : { &inputNumberToName, &outputNumberToName })
        EXPECT_EQ (maps->at (4096), "MidiChannelIndex");

    // Goes from number to name and back, for example 0 to "AudioIn0" to 0. A name given to two
    // numbers would fail for one of them, since the reverse map holds one number per name.
    for (const auto& [number, name] : inputNumberToName)
        EXPECT_EQ (inputNameToNumber.at (name), number);

    for (const auto& [number, name] : outputNumberToName)
        EXPECT_EQ (outputNameToNumber.at (name), number);
}

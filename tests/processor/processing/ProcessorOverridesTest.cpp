/*
 * Asks the processor the questions a host asks, through the plain juce::AudioProcessor interface:
 * its description, the bus layouts it accepts and the IDs of its parameters. Nearly everything
 * starts in createAs, which builds the processor through createPluginFilter under a chosen wrapper
 * type, because the parameter IDs depend on that type. Layouts and IDs are table driven, so a new
 * case is a new row. The AAX tests also call QRVProcessorOverrides::makeAaxParameterId directly,
 * for IDs that the product's own parameters do not have.
 */
#include <gtest/gtest.h>

#include "constants/ProductParameterIds.h"
#include "product/processor/TarvexAudioProcessor.h"

namespace
{
    using Wrapper = juce::AudioProcessor::WrapperType;

    /** Builds the processor the way JUCE's format wrappers do, with their wrapper type recorded. */
    std::unique_ptr<juce::AudioProcessor> createAs (Wrapper type)
    {
        // The AudioProcessor base constructor copies this pending type into the constant
        // wrapperType member, so it has to be set before createPluginFilter runs. Setting it later
        // would not change an existing processor.
        juce::AudioProcessor::setTypeOfNextNewPlugin (type);
        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        // Put back so that a processor built later without this helper does not inherit the type.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        return processor;
    }

    // The product's parameters have indices 0 to 2 for Depth, Tone and Mix; other indices may be
    // passed on purpose.
    juce::String parameterIdOf (juce::AudioProcessor& processor, int index)
    {
        // JUCE marks the index-based getParameterID as deprecated, yet its result is what these
        // tests check, so the warning is silenced around this one call.
        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
        return processor.getParameterID (index);
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    }
}

TEST (ProcessorOverrides, AnswersTheHostsDescriptiveQuestions)
{
    auto processor = createAs (juce::AudioProcessor::wrapperType_VST3);

    EXPECT_EQ (processor->getName(), "Tarvex");
    EXPECT_EQ (processor->getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor->acceptsMidi());
    EXPECT_FALSE (processor->producesMidi());
    EXPECT_TRUE (processor->hasEditor());
    EXPECT_EQ (processor->getNumPrograms(), 1);
    EXPECT_EQ (processor->getCurrentProgram(), 0);

    // Both calls have to leave no trace: 3 lies beyond the single program, and the new name must
    // not replace "Default" in the checks below.
    processor->setCurrentProgram (3);
    processor->changeProgramName (0, "Renamed");
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getProgramName (0), "Default") << "a VST3 program list may not hold an empty name";
    EXPECT_EQ (processor->getProgramName (1), "");
}

// One row of the layout table. The name becomes the test's suffix, so it must be unique in the
// table and hold only letters, digits and underscores.
struct LayoutCase
{
    const char* name;
    juce::AudioChannelSet input, output;
    bool accepted;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// LayoutCase. Without it a failure would print the struct's raw bytes.
void PrintTo (const LayoutCase& c, std::ostream* os) { *os << c.name; }

class ProcessorBusLayouts : public ::testing::TestWithParam<LayoutCase>
{};

TEST_P (ProcessorBusLayouts, AcceptsOnlyMonoOrStereoIntoStereo)
{
    const auto& c = GetParam();
    auto processor = createAs (juce::AudioProcessor::wrapperType_VST3);

    // One bus in each direction, as many as the processor has. A disabled channel set still counts
    // as a bus, so those rows are decided by the channel set and not by the bus count.
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (c.input);
    layout.outputBuses.add (c.output);

    EXPECT_EQ (processor->checkBusesLayoutSupported (layout), c.accepted);

    // What the host can actually apply follows the same answer.
    EXPECT_EQ (processor->setBusesLayout (layout), c.accepted);
}

// A row is accepted only if the output is stereo and the input is mono or stereo. MonoToMono fails
// on its output alone, QuadToStereo on its input alone.
const LayoutCase layoutCases[] {
    { "MonoToStereo", juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), true },
    { "StereoToStereo", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), true },
    { "MonoToMono", juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono(), false },
    { "StereoToMono", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono(), false },
    { "SurroundToStereo", juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::stereo(), false },
    { "StereoToSurround", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::create5point1(), false },
    { "NoInputToStereo", juce::AudioChannelSet::disabled(), juce::AudioChannelSet::stereo(), false },
    { "StereoToNoOutput", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::disabled(), false },
    { "QuadToStereo", juce::AudioChannelSet::quadraphonic(), juce::AudioChannelSet::stereo(), false },
};

INSTANTIATE_TEST_SUITE_P (Table, ProcessorBusLayouts, ::testing::ValuesIn (layoutCases), [] (const auto& testInfo) {
    return std::string (testInfo.param.name);
});

// Differs from the NoInputToStereo row: there an input bus exists but is disabled, here the list
// of input buses is empty.
TEST (ProcessorBusLayoutsWithoutBuses, RejectsALayoutWithoutAMainInput)
{
    auto processor = createAs (juce::AudioProcessor::wrapperType_VST3);

    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add (juce::AudioChannelSet::stereo());

    EXPECT_FALSE (processor->checkBusesLayoutSupported (layout));
}

// One row of the ID table; expected[i] belongs to the parameter at index i, in the order Depth,
// Tone, Mix.
struct ParameterIdCase
{
    const char* name;
    Wrapper wrapper;
    std::array<const char*, 3> expected;
};

void PrintTo (const ParameterIdCase& c, std::ostream* os) { *os << c.name; }

class ProcessorParameterIds : public ::testing::TestWithParam<ParameterIdCase>
{};

TEST_P (ProcessorParameterIds, FollowTheWrapperType)
{
    const auto& c = GetParam();
    auto processor = createAs (c.wrapper);
    // Stops here if createAs did not pass the type on, since the ID comparisons would then be made
    // under the wrong wrapper.
    ASSERT_EQ (processor->wrapperType, c.wrapper);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (parameterIdOf (*processor, i), juce::String (c.expected[(size_t) i])) << i;

    // An index without a parameter gives its decimal text under every wrapper.
    EXPECT_EQ (parameterIdOf (*processor, 3), "3");
    EXPECT_EQ (parameterIdOf (*processor, -1), "-1");
    // Too large for 16 bits: an index narrowed on the way would come back as 4464.
    EXPECT_EQ (parameterIdOf (*processor, 70000), "70000");
}

// Under AAX the end of the ID is kept because the IDs share their beginning and differ only in the
// last word. Depth has 34 characters and drops "QRV", Tone has 33 and drops "QR", Mix has 32 and
// drops "Q"; the remaining 31 are reversed.
INSTANTIATE_TEST_SUITE_P (Table,
                          ProcessorParameterIds,
                          ::testing::Values (
                              // The 34- and 33-character IDs lose their first characters: the last 31 reversed.
                              ParameterIdCase { "AAX",
                                                juce::AudioProcessor::wrapperType_AAX,
                                                { "htpeD_niaM_edoNrosserpmoCxevraT",
                                                  "enoT_niaM_edoNrosserpmoCxevraTV",
                                                  "xiM_niaM_edoNrosserpmoCxevraTVR" } },
                              ParameterIdCase { "VST3",
                                                juce::AudioProcessor::wrapperType_VST3,
                                                { "QRVTarvexCompressorNode_Main_Depth",
                                                  "QRVTarvexCompressorNode_Main_Tone",
                                                  "QRVTarvexCompressorNode_Main_Mix" } },
                              ParameterIdCase { "VST",
                                                juce::AudioProcessor::wrapperType_VST,
                                                { "QRVTarvexCompressorNode_Main_Depth",
                                                  "QRVTarvexCompressorNode_Main_Tone",
                                                  "QRVTarvexCompressorNode_Main_Mix" } },
                              ParameterIdCase { "Undefined",
                                                juce::AudioProcessor::wrapperType_Undefined,
                                                { "QRVTarvexCompressorNode_Main_Depth",
                                                  "QRVTarvexCompressorNode_Main_Tone",
                                                  "QRVTarvexCompressorNode_Main_Mix" } }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// The first ID has 11 characters in 14 bytes, so it is reversed without a cut. Its literal is
// split before the last "e" because a hex escape takes in every hex digit that follows it.
TEST (ProcessorParameterIdsUnderAax, ReverseCharactersNotBytes)
{
    auto processor = createAs (juce::AudioProcessor::wrapperType_AAX);

    // Two-byte characters at both ends: a byte-wise reversal would split them into invalid UTF-8.
    const auto id = juce::String (juce::CharPointer_UTF8 ("\xc3\xa9tage_Gr\xc3\xb6\xc3\x9f"
                                                          "e"));
    // The processor takes ownership of the parameter, which lands at index 3 behind the product's
    // own three.
    processor->addParameter (new juce::AudioParameterFloat (juce::ParameterID (id, 1), "Size", 0.0f, 1.0f, 0.5f));

    const auto aaxId = parameterIdOf (*processor, 3);
    EXPECT_EQ (aaxId, juce::String (juce::CharPointer_UTF8 ("e\xc3\x9f\xc3\xb6rG_egat\xc3\xa9")));
    // The check ends at the terminating zero, so the huge byte limit only means that there is no
    // other limit.
    EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (aaxId.toRawUTF8(), std::numeric_limits<int>::max()));

    // A long non-ASCII ID is cut to 31 characters, not 31 bytes.
    juce::String longId;
    // Each of these characters takes two bytes in UTF-8, 80 bytes in all. A cut at 31 bytes would
    // keep 15 characters and half of another.
    for (int i = 0; i < 40; ++i)
        longId += juce::String::charToString ((juce::juce_wchar) (0x3b1 + i % 20)); // Greek letters

    const auto cut = QRVProcessorOverrides::makeAaxParameterId (longId);
    EXPECT_EQ (cut.length(), 31);
    // The last 31 of 40 characters are those at 9 to 39. Reversed, 39 comes first and 9 last, so
    // these two checks pin both ends of the cut.
    EXPECT_EQ (cut[0], longId[39]);
    EXPECT_EQ (cut[30], longId[9]);
}

TEST (ProcessorParameterIdsUnderAax, StayDistinctAndShortEnough)
{
    auto processor = createAs (juce::AudioProcessor::wrapperType_AAX);
    std::set<juce::String> ids;

    for (int i = 0; i < 3; ++i)
    {
        const auto id = parameterIdOf (*processor, i);
        EXPECT_LE (id.length(), QRVProcessorOverrides::maximumAaxParameterIdLength);
        // The set drops duplicates, so a size of 3 after the loop proves that no two IDs are the
        // same.
        ids.insert (id);
    }

    EXPECT_EQ (ids.size(), 3u);
    // Shorter than the limit, so it is reversed without losing a character.
    EXPECT_EQ (QRVProcessorOverrides::makeAaxParameterId ("Short"), "trohS");
    EXPECT_EQ (QRVProcessorOverrides::makeAaxParameterId (""), "");
}

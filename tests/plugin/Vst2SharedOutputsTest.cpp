// Output buffers that a VST2 host shares between channels, leaves out, or takes from the other
// channel's input, sent through our own small VST2 host to the built module: at block lengths from
// one sample to eight times the announced size, and after the host announces a larger size while
// the effect runs. Each channel that has a buffer of its own gets what distinct buffers get;
// nothing is written past a buffer (the sanitized build of this test reports any such write where
// it happens) and, in the allocation-counting build, nothing is allocated on the audio thread.
// Also input and output buffers and tables the host leaves out (null pointers): a missing input is
// silence and a missing output is nothing to write.

#include "tests/support/BuildPaths.h"
#include "tests/support/Vst2ModuleHost.h"

#if TARVEX_COUNTS_ALLOCATIONS
#include "tests/realtime/MallocCounter.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Named: the test sources are compiled in batches, with the other VST2 host tests' names beside these.
namespace Vst2SharedOutputsTest
{
    constexpr float sampleRate = 44100.0f;
    constexpr int announcedBlock = 512;

    enum class Outputs
    {
        apart,             // a buffer of its own for each channel
        shared,            // one buffer for both channels
        secondMissing,     // no buffer for the second channel
        crossedWithInputs, // each channel's output is the other channel's input buffer
    };

    /** What the host reads from its buffers after each block, per channel, block after block; a
        channel without a buffer stays empty. */
    using Rendered = std::array<std::vector<float>, 2>;

    /** The input of one channel at one sample of the run: a different tone on each channel, so
        that a channel's output tells which channel it came from. */
    float inputSample (int channel, int index)
    {
        return channel == 0 ? 0.5f * std::sin (0.031f * (float) index) : 0.3f * std::sin (0.173f * (float) index);
    }

    /** A host's calls: two blocks of the announced size into buffers apart, then blocks of the
        given lengths into buffers laid out as the case says, with a new block size announced after
        the first of them when it is not 0. */
    struct Run
    {
        std::vector<int> lengths;
        int announcedWhileResumed = 0;
    };

    /** Makes the run's calls on a thread of their own, as a host's audio thread, with every buffer
        made before; returns what the host reads from its buffers after the laid-out blocks. In the
        counting build, the laid-out blocks must allocate nothing (the blocks apart before them
        take the thread's first-use set-up). */
    Rendered render (Vst2ModuleHost& host, Outputs layout, Run run)
    {
        size_t longest = announcedBlock, total = 0;

        for (const auto length : run.lengths)
        {
            longest = std::max (longest, (size_t) length);
            total += (size_t) length;
        }

        std::vector<float> inputBuffers[2] { std::vector<float> (longest), std::vector<float> (longest) };
        std::vector<float> outputBuffers[2] { std::vector<float> (longest), std::vector<float> (longest) };
        float* inputs[2] { inputBuffers[0].data(), inputBuffers[1].data() };
        float* apart[2] { outputBuffers[0].data(), outputBuffers[1].data() };
        float* outputs[2] { apart[0], apart[1] };

        switch (layout)
        {
            case Outputs::apart: break;
            case Outputs::shared: outputs[1] = outputs[0]; break;
            case Outputs::secondMissing: outputs[1] = nullptr; break;
            case Outputs::crossedWithInputs:
                outputs[0] = inputs[1];
                outputs[1] = inputs[0];
                break;
        }

        Rendered rendered;
        rendered[0].reserve (total);
        rendered[1].reserve (total);
        int position = 0;

        const auto processBlock = [&] (float** blockOutputs, int length) {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < length; ++i)
                    inputs[c][i] = inputSample (c, position + i);

            host.process (inputs, blockOutputs, length);
            position += length;
        };

        std::thread audioThread ([&] {
            processBlock (apart, announcedBlock);
            processBlock (apart, announcedBlock);

#if TARVEX_COUNTS_ALLOCATIONS
            MallocCounter::Scope scope;
#endif
            for (const auto length : run.lengths)
            {
                if (position > 2 * announcedBlock && run.announcedWhileResumed != 0)
                    host.dispatch (Vst2::effSetBlockSize, std::exchange (run.announcedWhileResumed, 0));

                processBlock (outputs, length);

                for (size_t c = 0; c < 2; ++c)
                    if (outputs[c] != nullptr)
                        rendered[c].insert (rendered[c].end(), outputs[c], outputs[c] + length);
            }

#if TARVEX_COUNTS_ALLOCATIONS
            EXPECT_EQ (scope.counts.allocations, 0) << scope.counts.bytes << " bytes allocated by process calls";
#endif
        });

        audioThread.join();
        return rendered;
    }

    /** The first index at which the two differ in length or value; -1 when they are the same. */
    long firstDifference (const std::vector<float>& a, const std::vector<float>& b)
    {
        for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
            if (a[i] != b[i])
                return (long) i;

        return a.size() == b.size() ? -1 : (long) std::min (a.size(), b.size());
    }

    /** Opens the built effect, resumed at the announced size. */
    std::unique_ptr<Vst2ModuleHost> startBuiltEffect()
    {
        auto host = std::make_unique<Vst2ModuleHost>();

        if (const auto* failure = host->open (BuildPaths::builtVst2()))
        {
            ADD_FAILURE() << "cannot open " << BuildPaths::builtVst2() << ": " << failure;
            return nullptr;
        }

        host->start (sampleRate, announcedBlock);
        return host;
    }

    /** Makes the same calls on two fresh instances, one with buffers apart throughout and one laid
        out as given, and checks every channel that has a buffer of its own against the one with
        buffers apart: a shared buffer holds the last channel's output. */
    void expectSameAsApart (Outputs layout, const Run& run)
    {
        auto apart = startBuiltEffect();
        auto laidOut = startBuiltEffect();
        ASSERT_TRUE (apart != nullptr && laidOut != nullptr);

        const auto expected = render (*apart, Outputs::apart, run);
        const auto rendered = render (*laidOut, layout, run);

        float loudest = 0.0f;

        for (const auto sample : expected[0])
            loudest = std::max (loudest, std::abs (sample));

        ASSERT_GT (loudest, 0.01f) << "the effect must make sound for the comparison to mean anything";

        const std::array<const std::vector<float>*, 2> wanted { layout == Outputs::shared ? &expected[1] : &expected[0],
                                                                layout == Outputs::secondMissing ? nullptr
                                                                                                 : &expected[1] };

        for (size_t c = 0; c < 2; ++c)
        {
            if (wanted[c] != nullptr)
            {
                EXPECT_EQ (firstDifference (rendered[c], *wanted[c]), -1)
                    << "channel " << c << " differs from there on";
            }
        }
    }

    //==============================================================================================
    struct LayoutCase
    {
        std::string name;
        Outputs layout;
        int blockLength;
    };

    class Vst2SharedOutputs : public testing::TestWithParam<LayoutCase>
    {};

    // Four blocks of the length (256 of a single sample).
    TEST_P (Vst2SharedOutputs, GetWhatBuffersApartGetWithoutWritingPastAny)
    {
        const auto length = GetParam().blockLength;
        expectSameAsApart (GetParam().layout, { std::vector<int> (length == 1 ? 256 : 4, length) });
    }

    /** Every kind of case at every block length, each named by the kind's name and the length's. */
    template <typename Case, typename Kind, size_t numKinds, size_t numLengths>
    std::vector<Case> everyKindAtEveryLength (const std::pair<const char*, Kind> (&kinds)[numKinds],
                                              const std::pair<const char*, int> (&lengths)[numLengths])
    {
        std::vector<Case> cases;

        for (const auto& [kindName, kind] : kinds)
            for (const auto& [lengthName, length] : lengths)
                cases.push_back ({ std::string (kindName) + lengthName, kind, length });

        return cases;
    }

    std::vector<LayoutCase> layoutCases()
    {
        const std::pair<const char*, Outputs> layouts[] { { "Shared", Outputs::shared },
                                                          { "SecondMissing", Outputs::secondMissing },
                                                          { "CrossedWithInputs", Outputs::crossedWithInputs } };
        const std::pair<const char*, int> lengths[] { { "Of1", 1 },
                                                      { "OfTheAnnouncedSize", announcedBlock },
                                                      { "OfTwiceItAndOne", 2 * announcedBlock + 1 },
                                                      { "Of8TimesIt", 8 * announcedBlock } };

        return everyKindAtEveryLength<LayoutCase> (layouts, lengths);
    }

    INSTANTIATE_TEST_SUITE_P (HostLayouts,
                              Vst2SharedOutputs,
                              testing::ValuesIn (layoutCases()),
                              [] (const auto& testInfo) { return testInfo.param.name; });

    // After a block into one shared buffer, the host announces eight times the size while the
    // effect runs and sends blocks that long: the effect was prepared for the smaller size, and
    // keeps to it.
    TEST (Vst2SharedOutputs, AfterALargerBlockSizeIsAnnouncedWhileResumed)
    {
        const auto longer = 8 * announcedBlock;
        expectSameAsApart (Outputs::shared, { { announcedBlock, longer, longer, longer }, longer });
    }

    //==============================================================================================
    enum class Missing
    {
        secondInput,          // no buffer for the second input channel
        inputTable,           // no input table at all
        secondInputAndOutput, // no buffer for the second input nor the second output
        outputTable,          // no output table in the first two blocks
        bothTablesEmptyCall,  // before each block, a call of 0 samples with neither table
    };

    struct MissingCase
    {
        std::string name;
        Missing missing;
        int blockLength;
    };

    /** Four blocks of the length from a host that leaves out what the case says or, when complete,
        from one that gives every buffer and silence for the inputs the other leaves out; what the
        host reads from its buffers after each block, for the blocks in which both give it one. */
    Rendered renderMissing (Vst2ModuleHost& host, Missing missing, int length, bool complete)
    {
        std::vector<float> inputBuffers[2] { std::vector<float> ((size_t) length),
                                             std::vector<float> ((size_t) length) };
        std::vector<float> outputBuffers[2] { std::vector<float> ((size_t) length),
                                              std::vector<float> ((size_t) length) };
        float* inputs[2] { inputBuffers[0].data(), inputBuffers[1].data() };
        float* outputs[2] { outputBuffers[0].data(), outputBuffers[1].data() };
        const bool secondInputMissing = missing == Missing::secondInput || missing == Missing::secondInputAndOutput;
        Rendered rendered;

        std::thread audioThread ([&] {
            for (int block = 0; block < 4; ++block)
            {
                for (int c = 0; c < 2; ++c)
                {
                    const bool silent = complete && (missing == Missing::inputTable || (c == 1 && secondInputMissing));

                    for (int i = 0; i < length; ++i)
                        inputs[c][i] = silent ? 0.0f : inputSample (c, block * length + i);
                }

                float* blockInputs[2] { inputs[0], complete || ! secondInputMissing ? inputs[1] : nullptr };
                float* blockOutputs[2] { outputs[0],
                                         complete || missing != Missing::secondInputAndOutput ? outputs[1] : nullptr };
                const bool noInputTable = ! complete && missing == Missing::inputTable;
                const bool noOutputTable = ! complete && missing == Missing::outputTable && block < 2;

                // A value the effect never writes: an output left as it was shows.
                for (auto& channel : outputBuffers)
                    std::fill (channel.begin(), channel.end(), 7.0f);

                if (! complete && missing == Missing::bothTablesEmptyCall)
                    host.process (nullptr, nullptr, 0);

                host.process (noInputTable ? nullptr : blockInputs, noOutputTable ? nullptr : blockOutputs, length);

                // Only the blocks and channels for which both hosts give an output buffer.
                for (size_t c = 0; c < 2; ++c)
                    if (! (c == 1 && missing == Missing::secondInputAndOutput)
                        && ! (missing == Missing::outputTable && block < 2))
                        rendered[c].insert (rendered[c].end(), blockOutputs[c], blockOutputs[c] + length);
            }
        });

        audioThread.join();
        return rendered;
    }

    class Vst2MissingBuffers : public testing::TestWithParam<MissingCase>
    {};

    // Each channel the host gives a buffer gets what a host that gives every buffer gets, with
    // silence for the inputs left out; nothing reads or writes through a missing buffer (the
    // sanitized build of this test reports any such access where it happens).
    TEST_P (Vst2MissingBuffers, ReadAsSilenceAndWriteNothing)
    {
        auto complete = startBuiltEffect();
        auto leavingOut = startBuiltEffect();
        ASSERT_TRUE (complete != nullptr && leavingOut != nullptr);

        const auto expected = renderMissing (*complete, GetParam().missing, GetParam().blockLength, true);
        const auto rendered = renderMissing (*leavingOut, GetParam().missing, GetParam().blockLength, false);

        float loudest = 0.0f;

        for (const auto sample : expected[0])
            loudest = std::max (loudest, std::abs (sample));

        // Without any input the processed silence is what the comparison is about.
        if (GetParam().missing != Missing::inputTable)
        {
            ASSERT_GT (loudest, 0.01f) << "the effect must make sound for the comparison to mean anything";
        }

        ASSERT_LT (loudest, 7.0f) << "every output buffer must be written";

        for (size_t c = 0; c < 2; ++c)
            EXPECT_EQ (firstDifference (rendered[c], expected[c]), -1) << "channel " << c << " differs from there on";
    }

    std::vector<MissingCase> missingCases()
    {
        const std::pair<const char*, Missing> missings[] { { "SecondInput", Missing::secondInput },
                                                           { "InputTable", Missing::inputTable },
                                                           { "SecondInputAndOutput", Missing::secondInputAndOutput },
                                                           { "OutputTable", Missing::outputTable },
                                                           { "BothTablesInAnEmptyCall",
                                                             Missing::bothTablesEmptyCall } };
        const std::pair<const char*, int> lengths[] { { "OfTheAnnouncedSize", announcedBlock },
                                                      { "Of8TimesIt", 8 * announcedBlock } };

        return everyKindAtEveryLength<MissingCase> (missings, lengths);
    }

    INSTANTIATE_TEST_SUITE_P (HostLayouts,
                              Vst2MissingBuffers,
                              testing::ValuesIn (missingCases()),
                              [] (const auto& testInfo) { return testInfo.param.name; });
}

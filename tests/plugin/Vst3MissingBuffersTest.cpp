// Buffers a VST3 host leaves out, played against the built VST3's own audio processor as a host's
// audio thread calls it: a bus count with no array of buses (inputs, outputs or both), an array
// counted below zero, a bus without its table of channels, a table with one channel's pointer
// null, and a block of fewer than no samples. A missing input is silence and a missing output is
// nothing to write, as with the VST2; a block below zero is refused, with nothing written:
// every output the host gives gets what a host that gives every buffer gets (with silence for the
// inputs the other leaves out), the blocks after those with buffers missing included, processed or
// bypassed by the host, in blocks of the announced size and longer; and the host's inputs are never
// written. With one channel left out, or a block below zero, the VST2 and the VST3 give the same
// output.

#include "BuiltPlugins.h"
#include "tests/support/Vst2ModuleHost.h"
#include "tests/support/BuildPaths.h"

#include <gtest/gtest.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

// Named: the test sources are compiled in batches, with the other host tests' names beside these.
namespace Vst3MissingBuffersTest
{
    using namespace Steinberg;

    constexpr double sampleRate = 44100.0;
    constexpr int announcedBlock = 512;

    // Four blocks: what the case leaves out is missing from the middle two. The first gives the
    // filters a signal to ring on through them (processed silence is not plain silence), and the
    // last shows that the blocks without it were processed all the same.
    constexpr int numBlocks = 4;

    bool isLeftOut (int block) { return block == 1 || block == 2; }

    enum class Missing
    {
        inputBuses,          // one input bus counted, and no array of buses
        outputBuses,         // one output bus counted, and no array of buses
        bothBuses,           // one bus each way counted, and neither array
        inputsBelowZero,     // the input bus array given, with a count of -1
        outputsBelowZero,    // the output bus array given, with a count of -1
        inputTable,          // the input bus without its table of channels
        outputTable,         // the output bus without its table of channels
        secondInputChannel,  // a null pointer for the second input channel
        secondOutputChannel, // a null pointer for the second output channel
        samplesBelowZero,    // every buffer given, with a count of minus the block's length
    };

    bool missesInput (Missing missing, int channel)
    {
        return missing == Missing::inputBuses || missing == Missing::bothBuses || missing == Missing::inputsBelowZero
               || missing == Missing::inputTable || (missing == Missing::secondInputChannel && channel == 1);
    }

    bool missesOutput (Missing missing, int channel)
    {
        return missing == Missing::outputBuses || missing == Missing::bothBuses || missing == Missing::outputsBelowZero
               || missing == Missing::outputTable || (missing == Missing::secondOutputChannel && channel == 1);
    }

    /** Whether the plug-in refuses the case's blocks, processing and writing nothing: the host that
        gives every buffer sends no such blocks at all. */
    bool refuses (Missing missing) { return missing == Missing::samplesBelowZero; }

    /** The input of one channel at one sample of the run: a different tone on each channel, so
        that a channel's output tells which channel it came from. */
    double inputSample (int channel, int index)
    {
        return channel == 0 ? 0.5 * std::sin (0.031 * index) : 0.3 * std::sin (0.173 * index);
    }

    /** What a host gives for one block: its channel tables (null when left out, with a null
        pointer for a channel left out), whether it gives each array of buses, and how many buses
        it counts in each. */
    template <typename FloatType>
    struct HostBlock
    {
        FloatType** inputs;
        FloatType** outputs;
        bool inputBuses, outputBuses;
        int numInputBuses, numOutputBuses;
        int numSamples;
    };

    template <typename FloatType>
    using ProcessCall = std::function<void (const HostBlock<FloatType>&)>;

    /** What the host reads from its output buffers, per channel, for the blocks in which both hosts
        compared give it one. */
    template <typename FloatType>
    using Rendered = std::array<std::vector<FloatType>, 2>;

    /** Makes the blocks' calls on a thread of their own, as a host's audio thread, into buffers made
        before: with what the case says left out of the middle blocks or, when complete, with every
        buffer given and silence in the inputs that the other leaves out (and none of the blocks
        the plug-in refuses). Every output buffer given is filled with a value the plug-in never
        writes before each block, and must be written unless the block is refused, when it must
        stay as it was; no input buffer may be written. */
    template <typename FloatType>
    Rendered<FloatType> render (const ProcessCall<FloatType>& process, Missing missing, int length, bool complete)
    {
        std::vector<FloatType> inputBuffers[2] { std::vector<FloatType> ((size_t) length),
                                                 std::vector<FloatType> ((size_t) length) };
        std::vector<FloatType> outputBuffers[2] { std::vector<FloatType> ((size_t) length),
                                                  std::vector<FloatType> ((size_t) length) };
        Rendered<FloatType> rendered;

        std::thread audioThread ([&] {
            for (int block = 0; block < numBlocks; ++block)
            {
                const bool leftOut = isLeftOut (block);
                const bool refused = leftOut && refuses (missing);
                FloatType* inputs[2] {};
                FloatType* outputs[2] {};

                for (int c = 0; c < 2; ++c)
                {
                    const bool silent = complete && leftOut && missesInput (missing, c);

                    for (int i = 0; i < length; ++i)
                        inputBuffers[c][(size_t) i] =
                            silent ? FloatType() : (FloatType) inputSample (c, block * length + i);

                    std::fill (outputBuffers[c].begin(), outputBuffers[c].end(), (FloatType) 7);
                    inputs[c] = ! complete && leftOut && missing == Missing::secondInputChannel && c == 1
                                    ? nullptr
                                    : inputBuffers[c].data();
                    outputs[c] = ! complete && leftOut && missing == Missing::secondOutputChannel && c == 1
                                     ? nullptr
                                     : outputBuffers[c].data();
                }

                const auto leaves = [&] (Missing what) { return ! complete && leftOut && missing == what; };
                const bool noInputBuses = leaves (Missing::inputBuses) || leaves (Missing::bothBuses);
                const bool noOutputBuses = leaves (Missing::outputBuses) || leaves (Missing::bothBuses);

                if (! (complete && refused))
                    process ({ leaves (Missing::inputTable) ? nullptr : inputs,
                               leaves (Missing::outputTable) ? nullptr : outputs,
                               ! noInputBuses,
                               ! noOutputBuses,
                               leaves (Missing::inputsBelowZero) ? -1 : 1,
                               leaves (Missing::outputsBelowZero) ? -1 : 1,
                               leaves (Missing::samplesBelowZero) ? -length : length });

                for (int c = 0; c < 2; ++c)
                {
                    const bool silent = complete && leftOut && missesInput (missing, c);

                    for (int i = 0; i < length; ++i)
                        ASSERT_EQ (inputBuffers[c][(size_t) i],
                                   silent ? FloatType() : (FloatType) inputSample (c, block * length + i))
                            << "input channel " << c << " written in block " << block;

                    if (refused && ! complete)
                    {
                        ASSERT_TRUE (std::all_of (outputBuffers[c].begin(),
                                                  outputBuffers[c].end(),
                                                  [] (FloatType sample) { return sample == (FloatType) 7; }))
                            << "output channel " << c << " written in refused block " << block;
                    }

                    // Only the blocks and channels for which both hosts give an output buffer.
                    if (! refused && ! (leftOut && missesOutput (missing, c)))
                        rendered[(size_t) c].insert (rendered[(size_t) c].end(),
                                                     outputBuffers[c].begin(),
                                                     outputBuffers[c].end());
                }
            }
        });

        audioThread.join();
        return rendered;
    }

    /** Checks every channel the host reads against the same channel from the complete host, which
        must be loud enough for the comparison to mean anything, and written throughout. */
    template <typename FloatType>
    void expectSame (const Rendered<FloatType>& rendered, const Rendered<FloatType>& expected)
    {
        FloatType loudest = 0;

        for (const auto& channel : expected)
            for (const auto sample : channel)
                loudest = std::max (loudest, std::abs (sample));

        ASSERT_GT (loudest, (FloatType) 0.01) << "the effect must make sound for the comparison to mean anything";
        ASSERT_LT (loudest, (FloatType) 7) << "every output buffer given must be written";

        for (size_t c = 0; c < 2; ++c)
        {
            ASSERT_EQ (rendered[c].size(), expected[c].size()) << "channel " << c;
            const auto differ = std::mismatch (rendered[c].begin(), rendered[c].end(), expected[c].begin());
            EXPECT_TRUE (differ.first == rendered[c].end())
                << "channel " << c << " differs from sample " << (differ.first - rendered[c].begin())
                << " on: " << *differ.first << " where " << *differ.second << " was expected";
        }
    }

    //==============================================================================================
    /** The host's bypass switch, on in every block, as a VST3 host sends a parameter's value: a
        queue of one point for the parameter the controller marks as the bypass. */
    class BypassOn : public Vst::IParameterChanges,
                     public Vst::IParamValueQueue
    {
    public:
        explicit BypassOn (Vst::ParamID idIn) : id (idIn) {}

        tresult PLUGIN_API queryInterface (const TUID, void** object) override
        {
            *object = nullptr;
            return kNoInterface;
        }

        // Owned by the test, which outlives every call that sees it.
        uint32 PLUGIN_API addRef() override { return 1; }
        uint32 PLUGIN_API release() override { return 1; }

        int32 PLUGIN_API getParameterCount() override { return 1; }
        Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
        {
            return index == 0 ? this : nullptr;
        }
        Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32&) override { return nullptr; }

        Vst::ParamID PLUGIN_API getParameterId() override { return id; }
        int32 PLUGIN_API getPointCount() override { return 1; }

        tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value) override
        {
            if (index != 0)
                return kResultFalse;

            sampleOffset = 0;
            value = 1.0;
            return kResultTrue;
        }

        tresult PLUGIN_API addPoint (int32, Vst::ParamValue, int32&) override { return kResultFalse; }

    private:
        Vst::ParamID id;
    };

    /** The built VST3, prepared at the precision through JUCE's hosting (which sets it up, activates
        its buses and starts its processing as a host does), and its own audio processor, which the
        tests call directly. */
    struct Vst3Instance
    {
        explicit Vst3Instance (juce::AudioProcessor::ProcessingPrecision precision)
        {
            instance = BuiltPlugins::create (BuiltPlugins::Format::vst3, sampleRate, announcedBlock);

            if (instance == nullptr)
                return;

            auto* component = static_cast<Vst::IComponent*> (BuiltPlugins::getVst3Component (*instance));

            if (component == nullptr
                || component->queryInterface (Vst::IAudioProcessor::iid, (void**) &processor) != kResultOk)
            {
                ADD_FAILURE() << "the VST3 has no audio processor";
                processor = nullptr;
                return;
            }

            if (precision == juce::AudioProcessor::doublePrecision
                && processor->canProcessSampleSize (Vst::kSample64) != kResultTrue)
                return;

            instance->setProcessingPrecision (precision);
            instance->prepareToPlay (sampleRate, announcedBlock);

            if (const auto* bypass =
                    dynamic_cast<juce::AudioPluginInstance::HostedParameter*> (instance->getBypassParameter()))
                bypassOn = std::make_unique<BypassOn> ((Vst::ParamID) bypass->getParameterID().getLargeIntValue());
            else
                ADD_FAILURE() << "the VST3 has no bypass parameter";

            prepared = true;
        }

        ~Vst3Instance()
        {
            if (processor != nullptr)
                processor->release();
        }

        /** The call of one block, made as a VST3 host makes it, with the bypass on when asked. */
        template <typename FloatType>
        ProcessCall<FloatType> processCall (bool bypassed)
        {
            return [this, bypassed] (const HostBlock<FloatType>& block) {
                Vst::AudioBusBuffers input {}, output {};
                input.numChannels = output.numChannels = 2;

                if constexpr (std::is_same_v<FloatType, double>)
                {
                    input.channelBuffers64 = block.inputs;
                    output.channelBuffers64 = block.outputs;
                }
                else
                {
                    input.channelBuffers32 = block.inputs;
                    output.channelBuffers32 = block.outputs;
                }

                Vst::ProcessData data {};
                data.processMode = Vst::kRealtime;
                data.symbolicSampleSize = std::is_same_v<FloatType, double> ? Vst::kSample64 : Vst::kSample32;
                data.numSamples = block.numSamples;
                data.numInputs = block.numInputBuses;
                data.numOutputs = block.numOutputBuses;
                data.inputs = block.inputBuses ? &input : nullptr;
                data.outputs = block.outputBuses ? &output : nullptr;
                data.inputParameterChanges = bypassed ? bypassOn.get() : nullptr;

                EXPECT_EQ (processor->process (data), block.numSamples < 0 ? kInvalidArgument : kResultTrue);
            };
        }

        std::unique_ptr<juce::AudioPluginInstance> instance;
        Vst::IAudioProcessor* processor = nullptr;
        std::unique_ptr<BypassOn> bypassOn;
        bool prepared = false;
    };

    //==============================================================================================
    struct MissingCase
    {
        std::string name;
        Missing missing;
        bool bypassed;
        int blockLength;
    };

    void PrintTo (const MissingCase& param, std::ostream* os) { *os << param.name; }

    class Vst3MissingBuffers : public testing::TestWithParam<MissingCase>
    {};

    /** The case at the precision, on two fresh instances: one given every buffer, one not. False
        when the plug-in does not take the precision. */
    template <typename FloatType>
    bool expectSameAsComplete (const MissingCase& param)
    {
        constexpr auto precision = std::is_same_v<FloatType, double> ? juce::AudioProcessor::doublePrecision
                                                                     : juce::AudioProcessor::singlePrecision;
        Vst3Instance complete (precision), leavingOut (precision);

        if (! complete.prepared || ! leavingOut.prepared)
            return false;

        const auto expected =
            render (complete.processCall<FloatType> (param.bypassed), param.missing, param.blockLength, true);
        const auto rendered =
            render (leavingOut.processCall<FloatType> (param.bypassed), param.missing, param.blockLength, false);
        expectSame (rendered, expected);
        return true;
    }

    // In 32 bits, and in 64 when the plug-in takes them (Tarvex processes in 32 bits only).
    TEST_P (Vst3MissingBuffers, ReadAsSilenceAndWriteNothing)
    {
        {
            SCOPED_TRACE ("32-bit samples");
            ASSERT_TRUE (expectSameAsComplete<float> (GetParam())) << "the VST3 must take 32-bit samples";
        }

        SCOPED_TRACE ("64-bit samples");
        expectSameAsComplete<double> (GetParam());
    }

    /** Every kind of buffer left out, processed and bypassed, at every length. */
    template <size_t numKinds>
    std::vector<MissingCase> everyCase (const std::pair<const char*, Missing> (&missings)[numKinds])
    {
        const std::pair<const char*, int> lengths[] { { "OfTheAnnouncedSize", announcedBlock },
                                                      { "Of4TimesIt", 4 * announcedBlock } };
        std::vector<MissingCase> cases;

        for (const auto& [missingName, missing] : missings)
            for (const bool bypassed : { false, true })
                for (const auto& [lengthName, length] : lengths)
                    cases.push_back ({ std::string (missingName) + (bypassed ? "Bypassed" : "Processed") + lengthName,
                                       missing,
                                       bypassed,
                                       length });

        return cases;
    }

    std::vector<MissingCase> missingCases()
    {
        return everyCase ({ { "InputBuses", Missing::inputBuses },
                            { "OutputBuses", Missing::outputBuses },
                            { "BothBuses", Missing::bothBuses },
                            { "InputsBelowZero", Missing::inputsBelowZero },
                            { "OutputsBelowZero", Missing::outputsBelowZero },
                            { "InputTable", Missing::inputTable },
                            { "OutputTable", Missing::outputTable },
                            { "SecondInputChannel", Missing::secondInputChannel },
                            { "SecondOutputChannel", Missing::secondOutputChannel },
                            { "SamplesBelowZero", Missing::samplesBelowZero } });
    }

    INSTANTIATE_TEST_SUITE_P (HostLayouts,
                              Vst3MissingBuffers,
                              testing::ValuesIn (missingCases()),
                              [] (const auto& testInfo) { return testInfo.param.name; });

    //==============================================================================================
    class MissingChannelInBothFormats : public testing::TestWithParam<MissingCase>
    {};

    // The same blocks through the VST2 and the VST3, each with the case's channel left out of the
    // middle blocks, or those blocks counted below zero: every output the host reads is the same in
    // both.
    TEST_P (MissingChannelInBothFormats, GivesTheSameOutput)
    {
        const auto& param = GetParam();

        Vst2ModuleHost vst2;

        if (const auto* failure = vst2.open (BuildPaths::builtVst2()))
            FAIL() << "cannot open " << BuildPaths::builtVst2() << ": " << failure;

        vst2.start ((float) sampleRate, announcedBlock);
        vst2.dispatch (Vst2::effSetBypass, param.bypassed ? 1 : 0);

        Vst3Instance vst3 (juce::AudioProcessor::singlePrecision);
        ASSERT_TRUE (vst3.prepared);

        const ProcessCall<float> vst2Call = [&vst2] (const HostBlock<float>& block) {
            vst2.process (block.inputs, block.outputs, block.numSamples);
        };

        const auto fromVst2 = render (vst2Call, param.missing, param.blockLength, false);
        const auto fromVst3 =
            render (vst3.processCall<float> (param.bypassed), param.missing, param.blockLength, false);
        expectSame (fromVst3, fromVst2);
    }

    INSTANTIATE_TEST_SUITE_P (HostLayouts,
                              MissingChannelInBothFormats,
                              testing::ValuesIn (everyCase ({ { "SecondInputChannel", Missing::secondInputChannel },
                                                              { "SecondOutputChannel", Missing::secondOutputChannel },
                                                              { "SamplesBelowZero", Missing::samplesBelowZero } })),
                              [] (const auto& testInfo) { return testInfo.param.name; });
}

// The host's bypass switch on the built deliverables, through JUCE's own hosting, which switches
// the VST3 through its Bypass parameter and the VST2 through effSetBypass. Under a host's delay
// compensation a bypassed track must keep the timing of the processed one, and a switch either
// way must not click.

#include "BuiltPlugins.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>

namespace HostBypassTests
{
    constexpr double hostRate = 44100.0;
    constexpr int blockSize = 512;

    /** The latency in host samples that each OversamplingFactor reports. */
    constexpr int latencyOfFactor[] { 0, 31, 38 };

    struct BypassCase
    {
        BuiltPlugins::Format format;
        int factor; ///< the OversamplingFactor: 0 1x, 1 2x, 2 4x
        bool switchOn = false;
    };

    std::string formatName (BuiltPlugins::Format format)
    {
        return format == BuiltPlugins::Format::vst3 ? "Vst3" : "Vst2";
    }

    /** An instance of the built plug-in, prepared at the case's factor. */
    std::unique_ptr<juce::AudioPluginInstance> loadAtFactor (const BypassCase& param)
    {
        // Restored before the first activation, as a host opens a session: the activation then
        // prepares the graph for the restored state on this thread. (Restored later, from a thread
        // other than the plug-in's message thread, the graph is rebuilt on that thread whenever it
        // comes to it, which a test rendering faster than real time cannot wait for.)
        auto instance = BuiltPlugins::create (param.format, hostRate, blockSize);

        if (instance == nullptr)
            return nullptr;

        if (param.factor != 0 && ! BuiltPlugins::restoreWithOversamplingFactor (*instance, param.factor))
        {
            ADD_FAILURE() << "cannot restore a state with OversamplingFactor " << param.factor;
            return nullptr;
        }

        instance->prepareToPlay (hostRate, blockSize);
        return instance;
    }

    /** Renders the stereo signal in place, in host blocks; bypassedFrom(sample) says whether the
        block that starts there is bypassed. */
    void render (juce::AudioPluginInstance& instance,
                 juce::AudioBuffer<float>& signal,
                 const std::function<bool (int)>& bypassedFrom)
    {
        juce::MidiBuffer midi;

        for (int start = 0; start < signal.getNumSamples(); start += blockSize)
        {
            juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(),
                                            2,
                                            start,
                                            juce::jmin (blockSize, signal.getNumSamples() - start));
            midi.clear();

            if (bypassedFrom (start))
                instance.processBlockBypassed (block, midi);
            else
                instance.processBlock (block, midi);
        }
    }

    /** The largest difference between neighbouring samples of either channel in [begin, end). */
    float largestStep (const juce::AudioBuffer<float>& buffer, int begin, int end)
    {
        float largest = 0.0f;

        for (int channel = 0; channel < 2; ++channel)
            for (int i = juce::jmax (1, begin); i < end; ++i)
                largest =
                    juce::jmax (largest, std::abs (buffer.getSample (channel, i) - buffer.getSample (channel, i - 1)));

        return largest;
    }

    int largestSampleAt (const juce::AudioBuffer<float>& buffer, int channel)
    {
        const auto* samples = buffer.getReadPointer (channel);
        return (int) (std::max_element (samples,
                                        samples + buffer.getNumSamples(),
                                        [] (float a, float b) { return std::abs (a) < std::abs (b); })
                      - samples);
    }

    //==============================================================================================
    class HostBypassTiming : public ::testing::TestWithParam<BypassCase>
    {};

    class HostBypassSwitch : public ::testing::TestWithParam<BypassCase>
    {};
}

using namespace HostBypassTests;

// Bypassed, the output is the input delayed by exactly the reported latency: an impulse comes out
// where a host's delay compensation expects it. Processed, the impulse starts there too; the
// crossovers' phase shift puts its largest sample one later (the allpass sum of the bands answers
// an impulse with 0.50 and then -0.68 of it), which no whole-sample delay stands for.
TEST_P (HostBypassTiming, DelaysTheDryInputByTheReportedLatency)
{
    const auto param = GetParam();
    const auto latency = latencyOfFactor[param.factor];
    constexpr int settle = 44100, impulseAt = 1000, length = 4096;

    for (const bool bypassed : { false, true })
    {
        auto instance = loadAtFactor (param);
        ASSERT_NE (instance, nullptr);

        // Long enough for the restored factor's fade-in, and for the bypass to settle.
        juce::AudioBuffer<float> silence (2, settle);
        silence.clear();
        render (*instance, silence, [bypassed] (int) { return bypassed; });

        juce::AudioBuffer<float> signal (2, length);
        signal.clear();
        signal.setSample (0, impulseAt, 0.5f);
        signal.setSample (1, impulseAt, -0.25f);
        const auto input = signal;
        render (*instance, signal, [bypassed] (int) { return bypassed; });

        if (bypassed)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < length; ++i)
                    ASSERT_EQ (signal.getSample (channel, i),
                               i >= latency ? input.getSample (channel, i - latency) : 0.0f)
                        << "channel " << channel << ", sample " << i;
        }
        else
        {
            EXPECT_EQ (largestSampleAt (signal, 0), impulseAt + latency + 1);
        }
    }
}

// Switching bypass on or off, at block boundaries of a steady 1 kHz tone that meet it in four
// different phases: no step across a switch is larger than 1.5 times the largest step of the
// steady processed or bypassed output. Between the switches measured, the output switches back
// and settles again.
TEST_P (HostBypassSwitch, MakesNoStepLargerThanSteadyOutput)
{
    const auto param = GetParam();
    auto instance = loadAtFactor (param);
    ASSERT_NE (instance, nullptr);

    // Nine blocks each way, 104 ms: the crossfade and what follows it settle within 50 ms.
    constexpr int settle = 44100, hold = 9 * blockSize, switches = 4, switchWindow = 2205;
    juce::AudioBuffer<float> signal (2, settle + switches * 2 * hold);

    for (int i = 0; i < signal.getNumSamples(); ++i)
        signal.setSample (0,
                          i,
                          0.1f * std::sin (juce::MathConstants<float>::twoPi * 1000.0f * (float) i / (float) hostRate));

    signal.copyFrom (1, 0, signal, 0, 0, signal.getNumSamples());

    // From each measured switch on, `hold` samples switched, then `hold` samples back.
    const auto switched = [] (int start) { return start >= settle && (start - settle) % (2 * hold) < hold; };
    render (*instance, signal, [&] (int start) { return switched (start) == param.switchOn; });

    float steadyBefore = 0.0f, steadyAfter = 0.0f, acrossSwitch = 0.0f;

    for (int k = 0; k < switches; ++k)
    {
        const auto switchAt = settle + k * 2 * hold;
        steadyBefore = juce::jmax (steadyBefore, largestStep (signal, switchAt - hold + switchWindow, switchAt));
        steadyAfter = juce::jmax (steadyAfter, largestStep (signal, switchAt + switchWindow, switchAt + hold));
        acrossSwitch = juce::jmax (acrossSwitch, largestStep (signal, switchAt - 1, switchAt + switchWindow));
    }

    std::cout << "[ measured ] largest step across a switch " << acrossSwitch << ", steady " << steadyBefore
              << " before and " << steadyAfter << " after" << std::endl;

    EXPECT_GT (steadyBefore, 0.005f);
    EXPECT_GT (steadyAfter, 0.005f);
    EXPECT_LE (acrossSwitch, 1.5f * juce::jmax (steadyBefore, steadyAfter))
        << "steady " << (param.switchOn ? "processed " : "bypassed ") << steadyBefore << ", steady "
        << (param.switchOn ? "bypassed " : "processed ") << steadyAfter;
}

namespace HostBypassTests
{
    std::vector<BypassCase> timingCases()
    {
        std::vector<BypassCase> cases;

        for (const auto format : { BuiltPlugins::Format::vst3, BuiltPlugins::Format::vst2 })
            for (int factor = 0; factor < 3; ++factor)
                cases.push_back ({ format, factor });

        return cases;
    }

    std::vector<BypassCase> switchCases()
    {
        std::vector<BypassCase> cases;

        for (auto c : timingCases())
            for (const bool on : { true, false })
                cases.push_back ({ c.format, c.factor, on });

        return cases;
    }
}

INSTANTIATE_TEST_SUITE_P (FormatsAndFactors,
                          HostBypassTiming,
                          ::testing::ValuesIn (timingCases()),
                          [] (const auto& testInfo) {
                              return formatName (testInfo.param.format) + "Times"
                                     + std::to_string (1 << testInfo.param.factor);
                          });

INSTANTIATE_TEST_SUITE_P (FormatsFactorsAndDirections,
                          HostBypassSwitch,
                          ::testing::ValuesIn (switchCases()),
                          [] (const auto& testInfo) {
                              return formatName (testInfo.param.format) + "Times"
                                     + std::to_string (1 << testInfo.param.factor)
                                     + (testInfo.param.switchOn ? "On" : "Off");
                          });

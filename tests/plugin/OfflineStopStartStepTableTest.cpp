// A host's stop and start in the middle of an offline render, without preparing again, through
// the built VST2 (effStopProcess / effStartProcess) and VST3 (setProcessing), in the small raw
// hosts of our own: a stop is not the end of a file (a new file begins where the host prepares
// again), so the stream goes on as it was. A restore around it is faded or cut as in a take.
// 512-sample blocks of the steady tone (1 kHz at 0.5) at 48 kHz, flat out, at the 1x and 4x
// OversamplingFactor; the restore (the instance's own state) comes ten seconds into the render,
// from the render thread, between two blocks:
// - the host stops and starts five blocks after the restore, in its fade-in;
// - the host stops, restores and starts at one point.
// Judged on the render's audio: no step above 1.5 times the steady output's, the restore heard as
// a fade (the output dips and comes back), no more than 100 ms quiet after it, not silent to the
// end. The figures are printed, a row per case.

#include "BuiltPlugins.h"
#include "RawPluginHosts.h"
#include "SteadyTone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

namespace OfflineStopStartSteps
{
    constexpr int blockSize = 512;
    constexpr int restoreAtSamples = 10 * 48000;
    constexpr int totalSamples = 12 * 48000;
    constexpr int steadySamples = 5120;
    constexpr int allowedQuietSamples = 4800;

    enum class Event
    {
        stopAndStartInTheFadeIn, ///< the restore, then a stop and a start five blocks later
        stopRestoreAndStart,     ///< a stop, the restore and a start at one point
    };

    struct StepCase
    {
        BuiltPlugins::Format format;
        int factor; ///< the OversamplingFactor: 0 1x, 2 4x
        Event event;
    };

    std::string caseName (const StepCase& c)
    {
        return std::string (c.format == BuiltPlugins::Format::vst3 ? "Vst3" : "Vst2") + "Times"
               + std::to_string (1 << c.factor)
               + (c.event == Event::stopAndStartInTheFadeIn ? "StopAndStartInTheFadeIn" : "StopRestoreAndStart");
    }

    /** The peak of both channels over a period of the tone (48 samples) from the sample on. */
    float windowPeak (const juce::AudioBuffer<float>& output, int from)
    {
        return juce::jmax (output.getMagnitude (0, from, 48), output.getMagnitude (1, from, 48));
    }

    class OfflineStopStart : public ::testing::TestWithParam<StepCase>
    {};

    TEST_P (OfflineStopStart, MakesNoStepAndFadesTheRestoreAsInATake)
    {
        const auto param = GetParam();
        const auto host = RawPluginHosts::makeHost (param.format, RawPluginHosts::Rendering::offline);
        ASSERT_TRUE (host->isOpen());

        auto opening = host->getState();
        ASSERT_GT (BuiltPlugins::setOversamplingFactor (opening, param.factor), 0);
        host->setState (opening);
        host->activate (blockSize);

        juce::AudioBuffer<float> output (2, totalSamples);
        output.clear();
        RawPluginHosts::SteadyToneBlocks blocks (blockSize);
        const auto restoreBlock = restoreAtSamples / blockSize;

        for (int b = 0; (b + 1) * blockSize <= totalSamples; ++b)
        {
            if (b == restoreBlock)
            {
                if (param.event == Event::stopRestoreAndStart)
                {
                    host->stopProcessing();
                    host->setState (host->getState());
                    host->startProcessing();
                }
                else
                    host->setState (host->getState());
            }

            if (param.event == Event::stopAndStartInTheFadeIn && b == restoreBlock + 5)
            {
                host->stopProcessing();
                host->startProcessing();
            }

            blocks.play (*host, b * blockSize, false, output);
        }

        const auto restoreAt = restoreBlock * blockSize;
        const auto steady = SteadyTone::largestStep (output, restoreAt - steadySamples, restoreAt).size;
        const auto across = SteadyTone::largestStep (output, restoreAt, totalSamples);
        const auto levelBefore = output.getMagnitude (restoreAt - steadySamples, steadySamples);

        float lowest = 1.0f;
        int quiet = 0;

        for (int i = restoreAt; i + 48 <= totalSamples; i += 48)
        {
            const auto peak = windowPeak (output, i);
            lowest = juce::jmin (lowest, peak);
            quiet += peak < 1.0e-4f ? 48 : 0;
        }

        const auto levelAtTheEnd = output.getMagnitude (totalSamples - steadySamples, steadySamples);

        std::cout << "[ measured ] " << caseName (param) << ": largest step " << juce::String (across.size, 4) << ", "
                  << juce::String (across.size / juce::jmax (steady, 1.0e-6f), 2) << "x the steady "
                  << juce::String (steady, 4) << " (at " << (across.at - restoreAt) << " samples from the restore); "
                  << "lowest period peak " << juce::String (lowest, 4) << " of " << juce::String (levelBefore, 3)
                  << "; " << quiet << " samples quiet" << std::endl;

        EXPECT_GT (steady, 0.01f);
        EXPECT_LE (across.size, 1.5f * steady)
            << "at sample " << (across.at - restoreAt) << " of the restore, " << output.getSample (0, across.at - 1)
            << " -> " << output.getSample (0, across.at);
        EXPECT_LT (lowest, 0.1f * levelBefore) << "the restore was not faded: the output never went down";
        EXPECT_LE (quiet, allowedQuietSamples);
        EXPECT_GE (levelAtTheEnd, 0.8f * levelBefore) << "not back at its level at the end";
    }

    std::vector<StepCase> allCases()
    {
        std::vector<StepCase> cases;

        for (const auto format : { BuiltPlugins::Format::vst3, BuiltPlugins::Format::vst2 })
            for (const auto factor : { 0, 2 })
                for (const auto event : { Event::stopAndStartInTheFadeIn, Event::stopRestoreAndStart })
                    cases.push_back ({ format, factor, event });

        return cases;
    }

    INSTANTIATE_TEST_SUITE_P (FormatsFactorsAndEvents,
                              OfflineStopStart,
                              ::testing::ValuesIn (allCases()),
                              [] (const auto& testInfo) { return caseName (testInfo.param); });
}

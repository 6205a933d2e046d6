// A host that prepares the built VST3 at a sample rate no audio device runs at (far too high, too
// low, zero, not a number) must not crash it: the plug-in stays unprepared and outputs silence.

#include "BuiltPlugins.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
    struct RateCase
    {
        const char* name;
        double sampleRate;
    };

    class Vst3UnusableRates : public ::testing::TestWithParam<RateCase>
    {};
}

TEST_P (Vst3UnusableRates, GiveSilenceWithoutACrash)
{
    auto instance = BuiltPlugins::load (BuiltPlugins::Format::vst3, GetParam().sampleRate, 512);
    ASSERT_NE (instance, nullptr);

    const auto signal = BuiltPlugins::makeSignal (4 * 512);
    const auto output = BuiltPlugins::render (*instance, signal, { 512 });

    for (int c = 0; c < 2; ++c)
        EXPECT_EQ (output.getMagnitude (c, 0, output.getNumSamples()), 0.0f) << "channel " << c;
}

INSTANTIATE_TEST_SUITE_P (Rates,
                          Vst3UnusableRates,
                          ::testing::Values (RateCase { "Of500GHz", 5.0e11 },
                                             RateCase { "Of1THz", 1.0e12 },
                                             RateCase { "Of100Hz", 100.0 },
                                             RateCase { "Zero", 0.0 },
                                             RateCase { "NotANumber", std::numeric_limits<double>::quiet_NaN() }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

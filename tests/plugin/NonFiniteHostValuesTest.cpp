// A host may send a parameter a value that is not finite (a broken automation lane, a bad
// conversion). Neither the VST3 nor the VST2 deliverable lets it reach the parameter: an infinity
// is clamped to 0..1, NaN keeps the value held, and what the host reads back (the value and its
// text) stays a number that agrees with the processor.
//
// The VST3 cases play the host against the module's own interfaces, as the real-time allocation
// test does: JUCE's hosting keeps the edit controller to itself, and the controller's value cache
// is what a VST3 host reads back.

#include "BuiltPlugins.h"
#include "Vst3ComponentPair.h"
#include "tests/support/BuildPaths.h"

#include <gtest/gtest.h>
#include <public.sdk/source/common/memorystream.h>

#include <limits>

namespace
{
    using namespace Steinberg;

    constexpr double heldValue = 0.25;
    constexpr int numProductParameters = 3; // Depth, Tone and Mix

    struct ValueCase
    {
        const char* name;
        double given;
        double expected;
    };

    class NonFiniteHostValues : public ::testing::TestWithParam<ValueCase>
    {};

    /** A text a host can show as a value: it has digits and does not spell NaN or an infinity. */
    bool isNumberText (const juce::String& text)
    {
        return text.containsAnyOf ("0123456789") && ! text.containsIgnoreCase ("nan")
               && ! text.containsIgnoreCase ("inf");
    }

    /** The built VST3's pair, with what these cases read from it. */
    class Vst3Pair : public Vst3ComponentPair
    {
    public:
        Vst3Pair() : Vst3ComponentPair (BuildPaths::builtVst3Module()) {}

        /** The controller's text for a normalised value of the parameter. */
        juce::String textFor (Vst::ParamID id, double value) const
        {
            Vst::String128 text {};

            if (controller->getParamStringByValue (id, value, text) != kResultOk)
                return {};

            return juce::String (
                juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
        }

        /** The processor's value of the parameter, as the controller takes it from the component's
            state when a host hands that state over (on loading a project, say). */
        double processorValue (Vst::ParamID id) const
        {
            MemoryStream state;
            component->getState (&state);
            state.seek (0, IBStream::kIBSeekSet, nullptr);
            controller->setComponentState (&state);
            return controller->getParamNormalized (id);
        }
    };
}

TEST_P (NonFiniteHostValues, Vst3ControllerHoldsAFiniteValueWithANumberAsItsText)
{
    const auto& valueCase = GetParam();
    Vst3Pair vst3;
    ASSERT_TRUE (vst3.isReady());
    ASSERT_GE (vst3.controller->getParameterCount(), numProductParameters);

    for (int32 index = 0; index < numProductParameters; ++index)
    {
        Vst::ParameterInfo info {};
        ASSERT_EQ (vst3.controller->getParameterInfo (index, info), kResultOk);
        SCOPED_TRACE ("parameter " + std::to_string (index));

        vst3.controller->setParamNormalized (info.id, heldValue);
        vst3.controller->setParamNormalized (info.id, valueCase.given);

        const auto held = vst3.controller->getParamNormalized (info.id);
        EXPECT_EQ (held, valueCase.expected);

        const auto text = vst3.textFor (info.id, held);
        EXPECT_TRUE (isNumberText (text)) << "\"" << text << "\"";
        EXPECT_EQ (text, vst3.textFor (info.id, valueCase.expected));

        EXPECT_EQ (vst3.processorValue (info.id), valueCase.expected);
    }
}

TEST_P (NonFiniteHostValues, Vst2ParameterHoldsAFiniteValueWithANumberAsItsText)
{
    const auto& valueCase = GetParam();
    auto instance = BuiltPlugins::load (BuiltPlugins::Format::vst2, 48000.0, 512);
    ASSERT_NE (instance, nullptr);

    const auto& parameters = instance->getParameters();
    ASSERT_GE (parameters.size(), numProductParameters);

    for (int index = 0; index < numProductParameters; ++index)
    {
        auto* parameter = parameters[index];
        SCOPED_TRACE ("parameter " + std::to_string (index));

        parameter->setValue ((float) heldValue);
        parameter->setValue ((float) valueCase.given);

        EXPECT_EQ (parameter->getValue(), (float) valueCase.expected);

        const auto text = parameter->getCurrentValueAsText();
        EXPECT_TRUE (isNumberText (text)) << "\"" << text << "\"";

        parameter->setValue ((float) valueCase.expected);
        EXPECT_EQ (text, parameter->getCurrentValueAsText());
    }
}

INSTANTIATE_TEST_SUITE_P (
    Values,
    NonFiniteHostValues,
    ::testing::Values (ValueCase { "NotANumber", std::numeric_limits<double>::quiet_NaN(), heldValue },
                       ValueCase { "PlusInfinity", std::numeric_limits<double>::infinity(), 1.0 },
                       ValueCase { "MinusInfinity", -std::numeric_limits<double>::infinity(), 0.0 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

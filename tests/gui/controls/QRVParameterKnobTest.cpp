/*
 * Checks a rotary knob's default geometry and its link to the mix parameter in both directions.
 * Mouse events handed straight to the knob write the parameter, while changes made on the
 * parameter reach the knob through the message loop, so the dispatch loop has to run before the
 * knob is read. A recorder on the processor counts what the host hears.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/controls/QRVParameterKnob.h"
#include "parameters/QRVParameter.h"
#include "tests/support/ProcessorHostRecorder.h"
#include "tests/support/LogFileLines.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/ProductParameterIndices.h"

namespace
{
    using ProductParameterIndices::mixIndex;

    // Builds a left-button event in the knob's coordinates. For a press both points are the same;
    // for a drag, down stays at the press point, so the distance is p minus down.
    juce::MouseEvent eventAt (juce::Component& c, juce::Point<float> p, juce::Point<float> down, bool dragged)
    {
        return { juce::Desktop::getInstance().getMainMouseSource(),
                 p,
                 juce::ModifierKeys::leftButtonModifier,
                 1.0f,
                 0.0f,
                 0.0f,
                 0.0f,
                 0.0f,
                 &c,
                 &c,
                 juce::Time::getCurrentTime(),
                 down,
                 juce::Time::getCurrentTime(),
                 1,
                 dragged };
    }
}

TEST (ParameterKnob, SweepsFromOnePointTwoToTwoPointEightPiAndKeepsItsBoundsWithoutAStyle)
{
    LogFileLines::resetProductFolder();
    auto processor = createTarvexProcessor();
    QRVParameterKnob knob (processor.get(), nullptr);
    knob.setBounds (3, 4, 50, 60);

    // JUCE measures rotary angles clockwise from the top, so this is a sweep of 1.6 pi, or 288
    // degrees, with the gap centred at the bottom.
    const auto rotary = knob.getRotaryParameters();
    EXPECT_FLOAT_EQ (rotary.startAngleRadians, 1.2f * juce::MathConstants<float>::pi);
    EXPECT_FLOAT_EQ (rotary.endAngleRadians, 2.8f * juce::MathConstants<float>::pi);
    EXPECT_TRUE (rotary.stopAtEnd);
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (3, 4, 50, 60));
}

// A drag is one host gesture; automation arriving during it does not move the knob, and when the
// drag ends the knob settles on the parameter's value.
TEST (ParameterKnob, ADragIsOneGestureAndAutomationDuringItIsIgnoredUntilItEnds)
{
    LogFileLines::resetProductFolder();
    auto processor = createTarvexProcessor();
    QRVParameterKnob knob (processor.get(), nullptr);
    knob.setBounds (0, 0, 46, 46);
    knob.bindToParameter (mixIndex);
    auto& parameter = *knob.getBoundParameter();
    parameter.setValueNotifyingHost (0.2f);
    // Lets the knob take over 0.2 before the recorder is attached; the drag result below is
    // relative to this start.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    ASSERT_NEAR (knob.getValue(), 0.2, 1.0e-6);

    ProcessorHostRecorder host;
    processor->addListener (&host);

    // The drag runs from y 40 to y 3, inside the 46-pixel knob. Moving up raises the value, so 0.2
    // plus 0.2 gives 0.4.
    const juce::Point<float> start (23.0f, 40.0f);
    knob.mouseDown (eventAt (knob, start, start, false));
    knob.mouseDrag (eventAt (knob, start.translated (0.0f, -37.0f), start, true)); // 37 / 185 = 0.2
    EXPECT_NEAR (parameter.getValue(), 0.4f, 1.0e-4f);

    // Automation while the button is down.
    parameter.setValue (0.9f);
    // The knob is told by hand, since setValue only stores the number. The parameter now holds 0.9
    // while the knob must stay at 0.4.
    parameter.sendValueChangedMessageToListeners (0.9f);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_NEAR (knob.getValue(), 0.4, 1.0e-4);

    // Released at the last drag point, so the release adds no movement and the 0.9 read afterwards
    // comes from the parameter.
    knob.mouseUp (eventAt (knob, start.translated (0.0f, -37.0f), start, true));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    processor->removeListener (&host);

    EXPECT_NEAR (knob.getValue(), 0.9, 1.0e-4);
    EXPECT_EQ (host.begins, 1);
    EXPECT_EQ (host.ends, 1);
}

TEST (ParameterKnob, AnIntervalOverrideSnapsAContinuousMappingAndParameterUpdatesSendNothingBack)
{
    LogFileLines::resetProductFolder();
    auto processor = createTarvexProcessor();
    QRVParameterKnob knob (processor.get(), nullptr);
    // Set before binding, so the override has to survive the bind, which brings in the parameter's
    // own mapping.
    knob.setIntervalOverride (true, 0.25f);
    knob.bindToParameter (mixIndex);
    EXPECT_DOUBLE_EQ (knob.getInterval(), 0.25);

    ProcessorHostRecorder host;
    processor->addListener (&host);
    knob.getBoundParameter()->setValue (0.6f);
    knob.getBoundParameter()->sendValueChangedMessageToListeners (0.6f);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    processor->removeListener (&host);

    // In steps of 0.25, 0.6 lies nearer to 0.5 than to 0.75. If the knob wrote its snapped value
    // back, the host would count a second change.
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.5);
    EXPECT_EQ (host.begins, 0);
    EXPECT_EQ (host.changes, 1) << "only the update itself reached the host";
}

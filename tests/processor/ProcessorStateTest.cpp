/*
 * Saves parameter values from one processor into a memory block and loads them into a fresh one,
 * then feeds a processor bytes that are no state and expects its starting values to stand.
 */
#include <gtest/gtest.h>

#include "product/processor/TarvexAudioProcessor.h"
#include "tests/support/ProcessorHarness.h"

TEST (ProcessorState, ARestoredInstanceGetsTheParameterValuesBack)
{
    auto original = createTarvexProcessor();
    // Parameters 0 and 2 start at 0.5 and 1.0, as the next test shows, so 0.125 and 0.0 can only
    // come from the state.
    const float values[] { 0.125f, 0.75f, 0.0f };

    for (int i = 0; i < 3; ++i)
        original->getParameters()[i]->setValueNotifyingHost (values[i]);

    juce::MemoryBlock state;
    original->getStateInformation (state);

    auto restored = createTarvexProcessor();
    restored->setStateInformation (state.getData(), (int) state.getSize());

    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ (restored->getParameters()[i]->getValue(), values[i]) << i;
}

TEST (ProcessorState, DataThatIsNoStateChangesNothing)
{
    auto processor = createTarvexProcessor();
    const char garbage[] = "not a state at all";

    // The size counts the closing zero of the literal: 19 bytes.
    processor->setStateInformation (garbage, (int) sizeof (garbage));
    processor->setStateInformation (nullptr, 0);

    EXPECT_FLOAT_EQ (processor->getParameters()[0]->getValue(), 0.5f);
    EXPECT_FLOAT_EQ (processor->getParameters()[2]->getValue(), 1.0f);
}

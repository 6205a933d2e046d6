/*
 * Checks theme and modulation through whole processors, so the managers run with the settings file
 * and host state they meet in the plug-in. It covers what stays within one instance (theme mode
 * and selected modulator), what a start and a mode change write to the product folder, and what a
 * saved state carries into a second processor. The settings file outlives a processor, which is
 * why the test that reads it clears the folder first.
 */
#include <gtest/gtest.h>

#include "processor/processing/QRVGlobalThemeManager.h"
#include "processor/modulation/QRVModulationManager.h"
#include "foundation/platform/QRVProductFolders.h"
#include "product/processor/TarvexAudioProcessor.h"
#include "tests/support/LogFileLines.h"
#include "tests/support/ProcessorHarness.h"

TEST (ProcessorThemeAndModulation, EveryInstanceStartsInTheLightThemeAndUsesItsOwnSelection)
{
    auto first = createTarvexProcessor();
    first->getThemeManager()->setThemeMode (1);
    first->getModulationManager()->selectModulator (1);

    auto second = createTarvexProcessor();

    EXPECT_EQ (second->getThemeManager()->getThemeMode(), 0) << "the last mode set is recorded, never read back";
    EXPECT_EQ (second->getModulationManager()->getActiveModulator(), -1);
    // Mode 1 with modulator 1 selected gives the first instance the highlighted pair; the second
    // has no selection, so the same question gets the inactive pair.
    EXPECT_EQ (first->getThemeManager()->getColours (1).first, juce::Colour (0xffffcc00));
    EXPECT_EQ (second->getThemeManager()->getColours (1).first, juce::Colour (0xff8d7aff));
}

TEST (ProcessorThemeAndModulation, AFirstStartRecordsDarkModeLastAndEveryModeSetIsRecorded)
{
    // Cleared before the processor exists, because only its first start writes the full set of
    // entries.
    LogFileLines::resetProductFolder();
    const auto settingsFile = getProductFolder().getChildFile ("global.settings");

    auto processor = createTarvexProcessor();
    auto settings = juce::parseXML (settingsFile);
    ASSERT_NE (settings, nullptr);

    juce::StringArray names;
    for (int i = 0; i < settings->getNumAttributes(); ++i)
        names.add (settings->getAttributeName (i));

    EXPECT_EQ (names.joinIntoString (" "), "FRAME_RATE_INDEX CRASH_LOG ENABLE_OPEN_GL LOG_LEVEL DARK_MODE_ACTIVE");
    EXPECT_EQ (settings->getStringAttribute ("DARK_MODE_ACTIVE"), "1");
    EXPECT_EQ (processor->getThemeManager()->getThemeMode(), 0);

    // Setting the mode it already has still records it.
    processor->getThemeManager()->setThemeMode (0);
    // Parsed again, since the element read earlier is a snapshot from before the call.
    settings = juce::parseXML (settingsFile);
    ASSERT_NE (settings, nullptr);
    EXPECT_EQ (settings->getStringAttribute ("DARK_MODE_ACTIVE"), "0");
}

// Assignments live in the node's state, so they come back with a host state; the load's end
// clears the highlight but not the selection.
TEST (ProcessorThemeAndModulation, AssignmentsTravelWithTheHostStateAndALoadClearsTheHighlight)
{
    auto original = createTarvexProcessor();
    ASSERT_NE (original, nullptr);
    auto* modulation = original->getModulationManager();

    modulation->clearModulationSlot (0, 0);
    modulation->setModulationAmount (1, 2, 0.5f);
    original->getParameters()[2]->setValueNotifyingHost (0.25f);

    juce::MemoryBlock state;
    original->getStateInformation (state);

    auto restored = createTarvexProcessor();
    // Selected before the load, so that there is a selection for the load to keep.
    restored->getModulationManager()->selectModulator (4);
    restored->setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_FLOAT_EQ (restored->getParameters()[2]->getValue(), 0.25f) << "the state loaded as a whole";
    EXPECT_FLOAT_EQ (restored->getModulationManager()->getModulationAmount (1, 2), 0.5f);
    EXPECT_FALSE (restored->getModulationManager()->isModulated (0, 0));
    EXPECT_EQ (restored->getModulationManager()->getHighlightedModulator(), -1);
    EXPECT_EQ (restored->getModulationManager()->getActiveModulator(), 4);
}

/*
 * Makes two plugin instances one after the other and checks that the theme and modulator picked on
 * the first do not leak into the second.
 */
#include <gtest/gtest.h>

#include "processor/QRVGlobalThemeManager.h"
#include "processor/QRVModulationManager.h"
#include "processor/TarvexAudioProcessor.h"

namespace
{
    std::unique_ptr<TarvexAudioProcessor> createProcessor()
    {
        return std::unique_ptr<TarvexAudioProcessor> (dynamic_cast<TarvexAudioProcessor*> (createPluginFilter()));
    }
}

TEST (ProcessorModulationState, EveryInstanceStartsInTheLightThemeAndUsesItsOwnSelection)
{
    auto first = createProcessor();
    // Both choices are made before the second instance exists, so a choice kept anywhere shared
    // would show in its starting values.
    first->getThemeManager()->setThemeMode (1);
    first->getModulationManager()->selectModulator (1);

    auto second = createProcessor();

    EXPECT_EQ (second->getThemeManager()->getThemeMode(), 0) << "the last mode set is recorded, never read back";
    EXPECT_EQ (second->getModulationManager()->getActiveModulator(), -1);
    // Index 1 gives two colours because each instance looks it up under its own mode, 1 and 0.
    EXPECT_EQ (first->getThemeManager()->getColours (1).first, juce::Colour (0xffffcc00));
    EXPECT_EQ (second->getThemeManager()->getColours (1).first, juce::Colour (0xff8d7aff));
}

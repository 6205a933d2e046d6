#pragma once

#include <juce_core/juce_core.h>

#include "foundation/interfaces/QRVProcessorAccess.h"
#include "foundation/interfaces/QRVThemeManagerInterface.h"

/**
    The theme of one processor instance. Every instance starts in mode 0 (light), whatever the
    settings say; the editor switches it to dark. The colour pairs come from the theme palette and
    never change. Has no lock: built on the thread that builds the processor, used on the message
    thread.
*/
class QRVGlobalThemeManager : public QRVProcessorAccess,
                              public QRVThemeManagerInterface
{
public:
    /** Mode 0. Records DARK_MODE_ACTIVE = true in the global settings only when it is missing;
        posts nothing. Needs the processor's global settings and, for the colour queries, its
        modulation manager. */
    explicit QRVGlobalThemeManager (QRVProcessorInterface* processorInterface);

    const QRVColourPair& getColours (int modulatorIndex) override;
    const QRVColourPair& getColoursFor (int parameterIndex, int modulatorIndex) override;
    const QRVColourPair& getColoursFor (int parameterIndex, int modulatorIndex, int fallbackModulatorIndex) override;
    void setThemeMode (int mode) override;
    int getThemeMode() override;

    /** The global-settings key that records whether the last mode set was dark. */
    static const juce::Identifier darkModeActiveKey;

private:
    const QRVColourPair activeDarkColours;
    const QRVColourPair activeLightColours;
    const QRVColourPair inactiveColours;
    const QRVColourPair modulatedColours;
    int themeMode = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVGlobalThemeManager)
};

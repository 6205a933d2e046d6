/*
 * Picks a colour pair for a modulator or parameter and announces changes of theme mode. A
 * parameter query asks the modulation manager first, so the modulated pair wins in either mode;
 * otherwise the active modulator decides, and only for that one does themeMode count. The pairs
 * are returned as references to members and last as long as this object.
 */
#include "processor/processing/QRVGlobalThemeManager.h"

#include "foundation/interfaces/QRVGlobalInfoInterface.h"
#include "foundation/interfaces/QRVMessageManagerInterface.h"
#include "processor/modulation/QRVModulationManager.h"
#include "foundation/interfaces/QRVProcessorInterface.h"
#include "theme/ThemePalette.h"

const juce::Identifier QRVGlobalThemeManager::darkModeActiveKey ("DARK_MODE_ACTIVE");

QRVGlobalThemeManager::QRVGlobalThemeManager (QRVProcessorInterface* processorInterface)
    : QRVProcessorAccess (processorInterface),
      activeDarkColours { ThemePalette::P16, ThemePalette::P23 },
      activeLightColours { ThemePalette::P13, ThemePalette::P20 },
      inactiveColours { ThemePalette::P3, ThemePalette::P2 },
      modulatedColours { ThemePalette::P32, ThemePalette::P31 }
{
    processor->getGlobalInfo()->setPropertyIfMissing (darkModeActiveKey, true);
}

const QRVColourPair& QRVGlobalThemeManager::getColours (int modulatorIndex)
{
    if (processor->getModulationManager()->getActiveModulator() != modulatorIndex)
        return inactiveColours;

    switch (themeMode)
    {
        case 1: return activeDarkColours;
        case 0: return activeLightColours;
        default: return inactiveColours;
    }
}

const QRVColourPair& QRVGlobalThemeManager::getColoursFor (int parameterIndex, int modulatorIndex)
{
    return getColoursFor (parameterIndex, modulatorIndex, modulatorIndex);
}

const QRVColourPair& QRVGlobalThemeManager::getColoursFor (int parameterIndex,
                                                           int modulatorIndex,
                                                           int fallbackModulatorIndex)
{
    if (processor->getModulationManager()->isModulated (parameterIndex, modulatorIndex))
        return modulatedColours;

    // With modulator 2 active in mode 1, a fallback of 2 gives the dark pair, a fallback of 3 the
    // inactive one.
    return getColours (fallbackModulatorIndex);
}

void QRVGlobalThemeManager::setThemeMode (int mode)
{
    // The settings store writes its file only when the value changes.
    processor->getGlobalInfo()->setProperty (darkModeActiveKey, mode == 1);

    // The setting is stored even when the mode stays: a first call with 0 turns a true left by the
    // constructor into false, yet posts nothing.
    if (mode == themeMode)
        return;

    // Set before posting, so a listener that queries colours on either message gets the new mode.
    themeMode = mode;

    auto* bus = processor->getMessageManager();
    bus->postMessage ("THEME_CHANGED_NOTIFY");
    bus->postMessage ("THEME_CHANGED");
}

int QRVGlobalThemeManager::getThemeMode() { return themeMode; }

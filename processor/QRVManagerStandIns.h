#pragma once

#include <JuceHeader.h>
#include <map>
#include <memory>
#include <vector>

#include "QRVProcessorAccess.h"

/*
    Small stand-ins for the processor's managers and helpers whose own code has not been written
    yet. Each block below carries the real class name and only the members the processor itself
    uses; when the real class arrives, its block goes and processor/QRVManagers.h includes the real
    header instead. None of them runs background work.
*/

//==============================================================================
// QRVModulationManager
//==============================================================================

class QRVModulationManager : public QRVProcessorAccess
{
public:
    explicit QRVModulationManager (QRVProcessorInterface* p) : QRVProcessorAccess (p) {}
    JUCE_DECLARE_NON_COPYABLE (QRVModulationManager)
};

//==============================================================================
// QRVThemeManagerInterface, QRVGlobalThemeManager
//==============================================================================

class QRVThemeManagerInterface
{
public:
    virtual ~QRVThemeManagerInterface() = default;
};

class QRVGlobalThemeManager : public QRVProcessorAccess, public QRVThemeManagerInterface
{
public:
    explicit QRVGlobalThemeManager (QRVProcessorInterface* p) : QRVProcessorAccess (p) {}
    JUCE_DECLARE_NON_COPYABLE (QRVGlobalThemeManager)
};

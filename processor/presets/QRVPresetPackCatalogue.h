#pragma once

#include <juce_core/juce_core.h>

#include "foundation/interfaces/QRVProcessorAccess.h"

/**
    Reserved for the pack listing of a preset browser. The preset manager owns one so that
    the framework's products share one shape; this product has no preset browser and calls nothing
    on it.
*/
class QRVPresetPackCatalogue : public QRVProcessorAccess
{
public:
    explicit QRVPresetPackCatalogue (QRVProcessorInterface* processorInterface)
        : QRVProcessorAccess (processorInterface)
    {
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVPresetPackCatalogue)
};

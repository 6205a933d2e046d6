#pragma once

#include <juce_core/juce_core.h>

/** A bank of processor groups, owned by the graph manager; this product keeps none. */
class QRVProcessorGroupBank
{
private:
    JUCE_LEAK_DETECTOR (QRVProcessorGroupBank)
};

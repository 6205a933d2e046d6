#pragma once

#include <juce_data_structures/juce_data_structures.h>

class QRVProcessorNodeBase;

/**
    A group of processing nodes of which one is selected: the selected member is the element of
    members at the index held in the integer property of state named by selectionProperty.
*/
class QRVProcessorGroup
{
public:
    juce::String name;                          ///< not used by this product
    juce::String selectionProperty;             ///< integer property of state holding the selection
    juce::Array<QRVProcessorNodeBase*> members; ///< not owned
    juce::ValueTree state;

private:
    JUCE_LEAK_DETECTOR (QRVProcessorGroup)
};

/*
 * Defines the section names as an ordered list, in which the position of a name carries meaning.
 */
#include "constants/GraphStateSectionNames.h"

const juce::StringArray GraphStateSectionNames {
    "Node_Properties", "Processor_Group_States", "Processor_Group_Bank_States",
    "Parameters",      "Global_Properties",      "Connections"
};

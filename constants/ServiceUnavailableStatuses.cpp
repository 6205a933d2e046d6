#include "constants/ServiceUnavailableStatuses.h"

// Never destroyed: a request still running as the process ends may read it.
const juce::Array<int>& ServiceUnavailableStatuses = *new juce::Array<int> { -1, 503 };

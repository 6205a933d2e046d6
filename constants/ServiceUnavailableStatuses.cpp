#include "constants/ServiceUnavailableStatuses.h"

const juce::Array<int> ServiceUnavailableStatuses { -1, 503 };

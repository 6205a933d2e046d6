#pragma once

#include <juce_core/juce_core.h>

/**
    Request statuses that mean the web service cannot be reached, compared by exact value:
    -1 (no answer at all) and 503 (Service Unavailable). Every other status, -2 and the other 5xx
    codes included, means the service answered. Never destroyed: a request still running as the
    process ends may read it.
*/
extern const juce::Array<int>& ServiceUnavailableStatuses;

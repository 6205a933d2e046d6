#pragma once

#include <juce_core/juce_core.h>

/**
    One message of the bus: its name and four values in the order the poster gave them (a value the
    poster does not use is void). Copied whenever a message is queued; a handler's pointer to it is
    valid only during the call.
*/
struct QRVMessage
{
    juce::String messageId;
    juce::var value1, value2, value3, value4;
};

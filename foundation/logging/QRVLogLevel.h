#pragma once

#include <juce_core/juce_core.h>

/**
    Log levels. Every interface passes a level as a plain int; these names are for readability.
    FOCUS is special: a FOCUS threshold writes only FOCUS records, and other thresholds never
    write them.
*/
namespace QRVLogLevel
{
    enum : int
    {
        trace = 0,
        debug = 1,
        info = 2,
        warn = 3,
        error = 4,
        focus = 5
    };

    /** The five-character text a record shows for the level ("INFO " and "WARN " are padded with a
        blank); "?????" for any other value, negative ones included. */
    juce::String getText (int level);
}

#pragma once

#include <juce_core/juce_core.h>

/**
    Names of the plug-in wrapper types, indexed by juce::AudioProcessor::WrapperType (0 "Undefined"
    to 8 "LV2"). An index outside the table reads as an empty string. Used by the log records and
    the session-start events. Never destroyed: it may be read while the process ends.
*/
extern const juce::StringArray& QRVWrapperTypeName;

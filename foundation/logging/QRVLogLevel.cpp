/*
 * Turns a numeric log level into the fixed-width text of a record's prefix, with a bounds check so
 * that any int is accepted.
 */
#include "foundation/logging/QRVLogLevel.h"

namespace QRVLogLevel
{
    juce::String getText (int level)
    {
        static const char* const texts[] = { "TRACE", "DEBUG", "INFO ", "WARN ", "ERROR", "FOCUS" };

        if (juce::isPositiveAndBelow (level, (int) std::size (texts)))
            return texts[level];

        return "?????";
    }
}

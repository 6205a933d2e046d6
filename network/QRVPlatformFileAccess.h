#pragma once

#include <juce_core/juce_core.h>

/**
    Whether a file can be written, asked before a download connects. On Windows this is JUCE's
    answer. On Linux JUCE answers yes for root whatever the file system, but a read-only file
    system refuses root as well, so the system is asked instead.
*/
namespace QRVPlatformFileAccess
{
    /** True when target can be written: an existing file, or a new one in its nearest existing
        folder. Any thread. */
    bool canWrite (const juce::File& target);
}

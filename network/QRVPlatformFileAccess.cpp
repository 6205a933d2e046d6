/*
 * Answers whether a path can be written, outside Windows by asking the system.
 */
#include "network/QRVPlatformFileAccess.h"

#if ! JUCE_WINDOWS
 #include <unistd.h>
#endif

namespace QRVPlatformFileAccess
{
   #if JUCE_WINDOWS
    bool canWrite (const juce::File& target)
    {
        return target.hasWriteAccess();
    }
   #else
    bool canWrite (const juce::File& target)
    {
        if (target.exists())
            return ::access (target.getFullPathName().toRawUTF8(), W_OK) == 0;

        const auto folder = target.getParentDirectory();
        // The root is its own parent, which ends the recursion with false.
        return folder != target && canWrite (folder);
    }
   #endif
}

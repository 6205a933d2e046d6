/*
 * Reduces the user's locale to a region code. On Windows the system is asked directly; elsewhere
 * getUserRegion passes an environment reader to getRegionFromEnvironment, which gives the first
 * non-empty value to getTerritory. An empty string from getTerritory means "no territory", and its
 * caller replaces it with defaultRegion.
 */
#include "foundation/platform/QRVPlatformLocale.h"

#if JUCE_WINDOWS
#include <windows.h>
#endif

namespace QRVPlatformLocale
{
    const char* const defaultRegion = "US";

    juce::String getTerritory (const juce::String& localeName)
    {
        const auto afterLanguage = localeName.fromFirstOccurrenceOf ("_", false, false);
        // Both cuts are needed, as either suffix may be absent: "de_DE.UTF-8@euro" ends at the
        // dot, "de_DE@euro" at the at sign. A name without an underscore is already empty here and
        // fails the length check.
        const auto territory =
            afterLanguage.upToFirstOccurrenceOf (".", false, false).upToFirstOccurrenceOf ("@", false, false);

        if (territory.length() != 2
            || ! territory.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"))
            return {};

        return territory.toUpperCase();
    }

    juce::String getRegionFromEnvironment (const EnvironmentLookup& lookup)
    {
        // The first variable that is set decides, as it does for the C library: LC_ALL=C means
        // "no territory" even when LANG names one.
        for (auto* variable : { "LC_ALL", "LC_CTYPE", "LANG" })
        {
            const auto value = lookup (variable);

            if (value.isNotEmpty())
            {
                const auto territory = getTerritory (value);
                return territory.isNotEmpty() ? territory : juce::String (defaultRegion);
            }
        }

        return defaultRegion;
    }

#if JUCE_WINDOWS
    juce::String getUserRegion()
    {
        WCHAR buffer[256] = {};

        // Passing 255 keeps the last zeroed element as a terminator.
        if (GetLocaleInfoW (LOCALE_USER_DEFAULT, LOCALE_SISO3166CTRYNAME, buffer, 255) == 0 || buffer[0] == 0)
            return defaultRegion;

        return juce::String (buffer);
    }
#else
    juce::String getUserRegion()
    {
        return getRegionFromEnvironment (
            [] (const juce::String& name) { return juce::SystemStats::getEnvironmentVariable (name, {}); });
    }
#endif
}

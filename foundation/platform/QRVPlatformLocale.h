#pragma once

#include <juce_core/juce_core.h>
#include <functional>

/**
    The user's region for the session-start events, one implementation per platform: the Windows
    build asks the system's locale settings, the Linux build reads the POSIX locale variables.
*/
namespace QRVPlatformLocale
{
    /** The region reported when the system names none. */
    extern const char* const defaultRegion;

    /** The ISO 3166 country code of the user's default locale, or defaultRegion when the system
        names none. Windows: GetLocaleInfoW with LOCALE_USER_DEFAULT and LOCALE_SISO3166CTRYNAME.
        Linux: getRegionFromEnvironment with the process environment. */
    juce::String getUserRegion();

    /** Looks up one environment variable; an unset variable reads as empty. */
    using EnvironmentLookup = std::function<juce::String (const juce::String& variableName)>;

    /** The territory of the locale named by the first non-empty one of LC_ALL, LC_CTYPE and LANG
        (so "en_GB.UTF-8" gives "GB"); defaultRegion when none is set or the one that is set names
        no territory ("C", "POSIX", "en"). */
    juce::String getRegionFromEnvironment (const EnvironmentLookup& lookup);

    /** The territory part of a POSIX locale name "language[_territory][.codeset][@modifier]" in
        upper case when it is two ASCII letters; empty otherwise. */
    juce::String getTerritory (const juce::String& localeName);
}

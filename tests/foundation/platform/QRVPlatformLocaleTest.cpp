/*
 * Checks how a two-letter region is derived from locale variables, first through a lookup function
 * backed by a map, which leaves the real environment alone, and then through the process
 * environment itself. The last test changes LC_ALL for the whole process and puts it back
 * afterwards.
 */
#include <gtest/gtest.h>
#include <map>

#include "foundation/platform/QRVPlatformLocale.h"

namespace
{
    struct RegionCase
    {
        std::map<juce::String, juce::String> environment;
        juce::String expected;
    };

    // A variable missing from the map reads as an empty string, so unset and empty look alike to
    // the code under test.
    juce::String regionOf (const std::map<juce::String, juce::String>& environment)
    {
        return QRVPlatformLocale::getRegionFromEnvironment ([&] (const juce::String& name) {
            const auto found = environment.find (name);
            return found != environment.end() ? found->second : juce::String();
        });
    }
}

TEST (QRVPlatformLocale, RegionComesFromTheFirstLocaleVariableThatIsSet)
{
    // LC_ALL goes before LC_CTYPE, and both go before LANG. The territory follows the underscore,
    // ends at "." or "@" and is upper-cased, so "pt_br.utf8" gives "BR"; "419" is not two letters
    // and falls back to "US".
    const RegionCase cases[] {
        { { { "LANG", "en_GB.UTF-8" } }, "GB" },
        { { { "LANG", "de_AT" } }, "AT" },
        { { { "LANG", "sr_RS@latin" } }, "RS" },
        { { { "LANG", "pt_br.utf8" } }, "BR" },
        { { { "LC_CTYPE", "fr_CA.UTF-8" }, { "LANG", "en_GB.UTF-8" } }, "CA" },
        { { { "LC_ALL", "ja_JP.eucJP" }, { "LC_CTYPE", "fr_CA.UTF-8" } }, "JP" },
        // The variable that is set decides even when it names no territory.
        { { { "LC_ALL", "C" }, { "LANG", "en_GB.UTF-8" } }, "US" },
        { { { "LC_ALL", "" }, { "LANG", "nl_BE.UTF-8" } }, "BE" },
        { { { "LANG", "POSIX" } }, "US" },
        { { { "LANG", "en" } }, "US" },
        { { { "LANG", "es_419.UTF-8" } }, "US" },
        { { { "LANG", "en_.UTF-8" } }, "US" },
        { {}, "US" },
    };

    for (const auto& c : cases)
    {
        juce::String described;
        for (const auto& [name, value] : c.environment)
            described << name << "=" << value << " ";

        EXPECT_EQ (regionOf (c.environment), c.expected) << described;
    }
}

TEST (QRVPlatformLocale, UserRegionIsATwoLetterCodeOrTheDefault)
{
    const auto region = QRVPlatformLocale::getUserRegion();

    EXPECT_EQ (region.length(), 2) << region;
    EXPECT_TRUE (region.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZ")) << region;
}

#if ! JUCE_WINDOWS
TEST (QRVPlatformLocale, UserRegionReadsTheProcessEnvironment)
{
    const auto* previous = ::getenv ("LC_ALL");
    // The value is copied because the setenv calls below may invalidate the pointer from getenv.
    const std::string saved = previous != nullptr ? previous : "";

    ::setenv ("LC_ALL", "it_CH.UTF-8", 1);
    EXPECT_EQ (QRVPlatformLocale::getUserRegion(), "CH");

    ::setenv ("LC_ALL", "C", 1);
    EXPECT_EQ (QRVPlatformLocale::getUserRegion(), "US");

    // Restoring tells a variable that was unset from one that was set but empty.
    if (previous != nullptr)
        ::setenv ("LC_ALL", saved.c_str(), 1);
    else
        ::unsetenv ("LC_ALL");
}
#endif

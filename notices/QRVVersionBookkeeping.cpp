/*
 * Keeps the known, forced and ignored versions as text in the global settings and compares them by
 * number. Readers fall back to 0.0.0, which is older than any non-zero version, so a setting never
 * written counts as oldest. Comparisons go through splitVersion(), which rejects malformed text
 * before its numbers are used.
 */
#include "notices/QRVVersionBookkeeping.h"
#include <juce_core/juce_core.h>
#include "foundation/interfaces/QRVGlobalInfoInterface.h"
#include "foundation/interfaces/QRVProcessorInterface.h"
#include "foundation/platform/QRVProductFolders.h"

namespace
{
    constexpr const char* lastKnownVersionKey = "LAST_KNOWN_VERSION";
    constexpr const char* lastForcedVersionKey = "LAST_FORCED_VERSION";
    constexpr const char* lastIgnoredVersionKey = "LAST_IGNORED_VERSION";
    constexpr const char* noVersion = "0.0.0";

    /** The three numbers of a version, or false when it is not three dotted decimal parts that
        each fit a 32-bit int. */
    bool splitVersion (const juce::String& version, juce::int64 (&parts)[3])
    {
        if (! version.containsOnly ("0123456789."))
            return false;

        juce::StringArray tokens;
        tokens.addTokens (version, ".", {});

        if (tokens.size() != 3)
            return false;

        for (int i = 0; i < 3; ++i)
        {
            // Leading zeros go first so that they do not count towards the length: 007 becomes 7,
            // and an empty part reads as 0. Ten digits are enough for 2147483647 and keep the
            // 64-bit conversion from overflowing. A ten-digit part such as 3000000000 passes the
            // length test and fails the range test below.
            const auto digits = tokens[i].trimCharactersAtStart ("0");

            if (digits.length() > 10)
                return false;

            parts[i] = digits.getLargeIntValue();

            if (parts[i] > std::numeric_limits<int>::max())
                return false;
        }

        return true;
    }

    juce::String getVersionSetting (QRVProcessorInterface* processor, const char* key)
    {
        if (processor != nullptr)
            if (auto* settings = processor->getGlobalInfo())
                return settings->getProperty (juce::Identifier (key), noVersion).toString();

        return noVersion;
    }
}

bool isVersionOlder (const juce::String& a, const juce::String& b, bool majorOnly)
{
    juce::int64 partsA[3] {}, partsB[3] {};

    // Malformed text on either side yields false, so a false result does not prove that a is equal
    // or newer.
    if (! splitVersion (a, partsA) || ! splitVersion (b, partsB))
        return false;

    const int numCompared = majorOnly ? 1 : 3;

    // Parts are compared as numbers: 1.9.0 is older than 1.10.0 because 9 is less than 10, which a
    // text comparison would reverse. With majorOnly set the same pair gives false.
    for (int i = 0; i < numCompared; ++i)
        if (partsA[i] != partsB[i])
            return partsA[i] < partsB[i];

    return false;
}

bool isPlainVersion (const juce::String& version)
{
    juce::int64 parts[3] {};

    // splitVersion() reads .1.2 as 0.1.2; the dot tests turn such empty parts away.
    return splitVersion (version, parts) && ! version.startsWithChar ('.') && ! version.endsWithChar ('.')
           && ! version.contains ("..");
}

void setGlobalProperty (QRVProcessorInterface* processor, const char* key, const juce::String& value)
{
    // Without a processor or a settings store the value is dropped silently.
    if (processor != nullptr)
        if (auto* settings = processor->getGlobalInfo())
            settings->setProperty (juce::Identifier (key), value);
}

juce::String getLastKnownVersion (QRVProcessorInterface* processor)
{
    return getVersionSetting (processor, lastKnownVersionKey);
}
juce::String getLastForcedVersion (QRVProcessorInterface* processor)
{
    return getVersionSetting (processor, lastForcedVersionKey);
}
juce::String getLastIgnoredVersion (QRVProcessorInterface* processor)
{
    return getVersionSetting (processor, lastIgnoredVersionKey);
}

void setLastForcedVersion (QRVProcessorInterface* processor, const juce::String& version)
{
    setGlobalProperty (processor, lastForcedVersionKey, version);
}

void setLastKnownVersion (QRVProcessorInterface* processor, const juce::String& version)
{
    setGlobalProperty (processor, lastKnownVersionKey, version);
}

void clearLastIgnoredVersion (QRVProcessorInterface* processor)
{
    setGlobalProperty (processor, lastIgnoredVersionKey, noVersion);
}

void ignoreLastKnownVersion (QRVProcessorInterface* processor)
{
    setGlobalProperty (processor, lastIgnoredVersionKey, getLastKnownVersion (processor));
}

juce::File getInstallerFile (const juce::String& version)
{
    // Composes the path without checking that the installer exists; that is left to the caller.
    return getUpdatesFolder().getChildFile (version).getChildFile (juce::String (JucePlugin_Name) + " v" + version
                                                                   + ".exe");
}

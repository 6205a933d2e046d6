/*
 * Checks how versions are compared, how the known, forced and ignored versions are kept in the
 * global settings, and where the installer of a version lives. The settings test starts from a
 * reset product folder and reads its result back through a second settings object, so it covers
 * the file as well as memory. The installer tests check that only a plain three-part version leads
 * to a path, and that this path is inside the updates folder.
 */
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "network/QRVInstallerFiles.h"
#include "notices/QRVVersionBookkeeping.h"
#include "foundation/settings/QRVGlobalInfo.h"
#include "foundation/platform/QRVProductFolders.h"
#include "tests/support/FakeProcessorInterface.h"
#include "tests/support/LogFileLines.h"

TEST (VersionComparison, AnswersTrueOnlyForAnOlderThreePartVersion)
{
    // Parts compare as numbers, so 1.2.0 is older than 1.10.0 although it sorts after it as text.
    // With majorOnly just the first part counts: 1.5.0 is older than 2.0.0 but not than 1.9.0.
    // Text that is no version on either side answers false, which means "not older" and not
    // "newer".
    struct Row
    {
        const char* a;
        const char* b;
        bool majorOnly;
        bool older;
    };
    // clang-format off
    const Row rows[] = {
        { "1.0.0", "1.0.1", false, true },
        { "1.2.0", "1.10.0", false, true },
        { "2.0.0", "1.9.9", false, false },
        { "1.0.0", "1.0.0", false, false },
        { "1.0", "1.0.1", false, false },
        { "1.0.0", "1.0.1b", false, false },
        { "1.5.0", "2.0.0", true, true },
        { "1.5.0", "1.9.0", true, false },
        { "", "1.0.0", false, false },
        { "1.0.0", "", false, false },
        { "1.0.0.0", "2.0.0", false, false },
        { "1..2", "1.0.3", false, true }, // the empty part reads as 0
        { "1.2.", "1.2.1", false, true },
        { "01.002.3", "1.2.4", false, true }, // leading zeros are ignored
        { "1.0.0", "-1.0.0", false, false },
        { " 1.0.0", "1.0.1", false, false },
        { "1.0.0", "99999999999.0.0", false, false }, // beyond 32 bits: not a version
    };
    // clang-format on

    for (const auto& row : rows)
        EXPECT_EQ (isVersionOlder (row.a, row.b, row.majorOnly), row.older)
            << "\"" << row.a << "\" vs \"" << row.b << "\" majorOnly " << row.majorOnly;
}

TEST (VersionSettings, ReadAsZeroUntilWrittenAndIgnoringCopiesTheKnownVersion)
{
    // The zero defaults below hold only when no settings file from an earlier test is left.
    LogFileLines::resetProductFolder();
    FakeProcessorInterface fake;
    QRVGlobalInfo settings (&fake);
    // The version helpers are given only the fake, so it must point to the settings before they
    // are called.
    fake.globalInfo = &settings;

    EXPECT_EQ (getLastKnownVersion (&fake), "0.0.0");
    EXPECT_EQ (getLastForcedVersion (&fake), "0.0.0");
    EXPECT_EQ (getLastIgnoredVersion (&fake), "0.0.0");

    ignoreLastKnownVersion (&fake);
    // Reads the tree directly: the getter answers "0.0.0" for a missing value too, so it could not
    // show that something was written.
    EXPECT_EQ (settings.getTree().getProperty ("LAST_IGNORED_VERSION").toString(), "0.0.0");

    setGlobalProperty (&fake, "LAST_KNOWN_VERSION", "1.4.2");
    // Differs from the known version, so the checks below show that ignoring copies the known one
    // and leaves the forced one alone.
    setLastForcedVersion (&fake, "1.3.0");
    ignoreLastKnownVersion (&fake);
    EXPECT_EQ (getLastIgnoredVersion (&fake), "1.4.2");
    EXPECT_EQ (getLastForcedVersion (&fake), "1.3.0");

    // Written through to the settings file.
    QRVGlobalInfo reloaded (&fake);
    // The fallback is an empty value, so a version missing from the file would fail here.
    EXPECT_EQ (reloaded.getProperty ("LAST_IGNORED_VERSION", {}).toString(), "1.4.2");

    clearLastIgnoredVersion (&fake);
    EXPECT_EQ (getLastIgnoredVersion (&fake), "0.0.0");
}

TEST (VersionSettings, InstallerLivesInItsVersionFolderInsideUpdates)
{
    // The version appears twice in the path: as the folder name and inside the file name.
    const auto file = getInstallerFile ("1.2.0");
    EXPECT_EQ (file.getFileName(), "Tarvex v1.2.0.exe");
    EXPECT_EQ (file.getParentDirectory().getFileName(), "1.2.0");
    EXPECT_EQ (file.getParentDirectory().getParentDirectory(), getUpdatesFolder());
}

TEST (VersionSettings, OnlyAPlainVersionLocatesAnInstallerAndAlwaysInsideUpdates)
{
    // This check is stricter than the comparison above, which accepts "1..2" and "1.2.". Here the
    // text becomes a folder name, so each part needs digits and a value that fits; "../1.0.0"
    // would otherwise lead out of the updates folder.
    struct Row
    {
        const char* version;
        bool plain;
    };
    // clang-format off
    const Row rows[] = {
        { "1.2.0", true },
        { "10.0.12", true },
        { "../1.0.0", false },
        { "1.0/../..", false },
        { "/etc/x", false },
        { "1.0", false },
        { "9.9.9b", false },
        { "1..2", false },
        { ".1.2", false },
        { "1.2.", false },
        { "", false },
        { "1.2.99999999999", false },
    };
    // clang-format on

    for (const auto& row : rows)
    {
        EXPECT_EQ (isPlainVersion (row.version), row.plain) << row.version;
        const auto installer = QRVInstallerFiles::locate (row.version);
        // For any other text locate() answers an empty File, which callers can test for.
        EXPECT_EQ (installer != juce::File(), row.plain) << row.version;

        if (row.plain)
        {
            EXPECT_EQ (installer, getInstallerFile (row.version));
            EXPECT_EQ (installer.getParentDirectory().getParentDirectory(), getUpdatesFolder());
        }
    }
}

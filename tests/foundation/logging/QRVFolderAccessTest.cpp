/*
 * Tests the folder access check, the platform calls beneath it and the product's folder paths.
 * Most check tests run on real files, while a simulated probe answers whether a path can be read,
 * written or repaired, so refusals need no real permission changes. Problems are then read back
 * from the log, which makes the log's content part of the expected result. The later tests leave
 * the simulation out: they change real permission bits, make a folder read-only, or put a plain
 * file where the data root should be.
 */
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "foundation/logging/QRVFolderAccess.h"
#include "foundation/settings/QRVGlobalInfo.h"
#include "foundation/logging/QRVLogger.h"
#include "foundation/logging/QRVLogFile.h"
#include "foundation/platform/QRVPlatformFolders.h"
#include "foundation/platform/QRVProductFolders.h"
#include "tests/support/FakeProcessorInterface.h"
#include "tests/support/LogFileLines.h"
#include "tests/support/ScopedReadOnlyFolder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UserNamespaceRerun.h"

#include <sys/stat.h>

namespace
{
    /** A file system as the check sees it: which paths lack read or write access, and what the
        repair does to them. */
    struct SimulatedAccess
    {
        // Matched by exact path: listing a folder refuses that folder alone, not the files in it,
        // and a path in neither list counts as accessible even when it doesn't exist.
        juce::Array<juce::File> unreadable, unwritable;
        enum class Repair
        {
            works,
            // The repair returns true but the path stays in unwritable, so a caller that trusts
            // the return value alone would wrongly pass.
            reportsSuccessButChangesNothing,
            fails
        } repair = Repair::works;
        juce::Array<juce::File> repaired;

        // The three functions capture this object by pointer: it must outlive the probe, and
        // changes to its lists show in probes already handed out.
        QRVFolderAccessProbe probe()
        {
            return { [this] (const juce::File& f) { return ! unreadable.contains (f); },
                     [this] (const juce::File& f) { return ! unwritable.contains (f); },
                     [this] (const juce::File& f) {
                         repaired.add (f);

                         // Taking the path off the list is what lets a second write query succeed
                         // after the repair.
                         if (repair == Repair::works)
                             unwritable.removeAllInstancesOf (f);

                         return repair != Repair::fails;
                     } };
        }
    };

    class FolderAccessTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            LogFileLines::resetProductFolder();
            folder = getProductFolder();
            settings = folder.getChildFile ("global.settings");
        }

        juce::File folder, settings;
    };
}

TEST (ProductFolders, PresetsFolderCreatesTheWholeTreeUnderTheDataRoot)
{
    const auto root = QRVPlatformFolders::getCommonDataFolder();
    // Must stay an ASSERT, and stay ahead of the recursive delete below: it ends the test before
    // anything outside the temporary root could be removed.
    ASSERT_TRUE (root.isAChildOf (TestEnvironment::getTempRoot()));
#if ! JUCE_WINDOWS
    EXPECT_EQ (root, juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {})));
#endif
    // Removes the maker level too, so the presets call has to create all three levels by itself.
    root.getChildFile ("Corvane").deleteRecursively();

    const auto presets = getPresetsFolder();

    EXPECT_EQ (presets, root.getChildFile ("Corvane/Tarvex/Presets"));
    EXPECT_TRUE (presets.isDirectory());
    EXPECT_EQ (getUpdatesFolder(), root.getChildFile ("Corvane/Tarvex/Updates"));
    EXPECT_TRUE (getUpdatesFolder().isDirectory());
    EXPECT_EQ (getProductFolder(), getMakerFolder().getChildFile ("Tarvex"));
    EXPECT_EQ (getLogFile(), getProductFolder().getChildFile ("Logs/Tarvex.log"));
}

TEST (ProductFolders, AFolderThatCannotBeCreatedIsStillReturned)
{
    // A plain file as the parent makes creating the subfolder impossible for any user, root
    // included, which permission bits would not.
    auto blocker = TestEnvironment::makeTempFolder ("blocker").getChildFile ("file");
    blocker.replaceWithText ("a file where a folder should be");

    const auto wanted = blocker.getChildFile ("sub");
    EXPECT_EQ (createFolderIfMissing (wanted, true), wanted);
    EXPECT_FALSE (wanted.exists());
}

TEST_F (FolderAccessTest, ProblemsAreLoggedAndDecideTheResult)
{
    using Repair = SimulatedAccess::Repair;

    struct Case
    {
        const char* name;
        std::function<void (SimulatedAccess&, const juce::File& folder, const juce::File& file)> setUp;
        bool result;
        juce::StringArray records; // "%P" stands for the folder's path, "%F" for the file's
    };

    // A repaired path still leaves its warning, though the result is true. Where the repair
    // changes nothing, the folder is refused, the warning is logged, the repair returns true and
    // the folder is still listed as unwritable: the error and the false result require the check
    // to look beyond the repair's return value.
    const Case cases[] = {
        { "all accessible", [] (auto&, auto&, auto&) {}, true, {} },
        { "file does not exist yet", [] (auto&, auto&, auto& f) { f.deleteFile(); }, true, {} },
        { "parent unreadable",
          [] (auto& s, auto& p, auto&) { s.unreadable.add (p); },
          false,
          { "[ERROR] PARENT MISSING READ ACCESS: %P" } },
        { "parent unwritable, repaired",
          [] (auto& s, auto& p, auto&) { s.unwritable.add (p); },
          true,
          { "[WARN ] PARENT MISSING WRITE ACCESS: %P" } },
        { "parent unwritable, repair changes nothing",
          [] (auto& s, auto& p, auto&) {
              s.unwritable.add (p);
              s.repair = Repair::reportsSuccessButChangesNothing;
          },
          false,
          { "[WARN ] PARENT MISSING WRITE ACCESS: %P", "[ERROR] PARENT FAILED TO ADD WRITE ACCESS: %P" } },
        { "parent unwritable, repair fails",
          [] (auto& s, auto& p, auto&) {
              s.unwritable.add (p);
              s.repair = Repair::fails;
          },
          false,
          { "[WARN ] PARENT MISSING WRITE ACCESS: %P", "[ERROR] PARENT FAILED TO ADD WRITE ACCESS: %P" } },
        { "file unreadable",
          [] (auto& s, auto&, auto& f) { s.unreadable.add (f); },
          false,
          { "[ERROR] MISSING READ ACCESS: %F" } },
        { "file read-only, repaired",
          [] (auto& s, auto&, auto& f) { s.unwritable.add (f); },
          true,
          { "[WARN ] MISSING WRITE ACCESS: %F" } },
        { "file read-only, repair fails",
          [] (auto& s, auto&, auto& f) {
              s.unwritable.add (f);
              s.repair = Repair::fails;
          },
          false,
          { "[WARN ] MISSING WRITE ACCESS: %F", "[ERROR] FAILED TO ADD WRITE ACCESS: %F" } },
    };

    for (const auto& c : cases)
    {
        // Each case starts with no log, so the records read back are its own.
        getLogFile().deleteFile();
        // Written anew each time, since the case of the missing file deletes it.
        settings.replaceWithText ("<GLOBAL_INFO/>");

        SimulatedAccess access;
        c.setUp (access, folder, settings);

        EXPECT_EQ (checkFolderAccess (settings, access.probe()), c.result) << c.name;

        juce::StringArray expected;

        for (auto record : c.records)
            expected.add ("[T:Tarvex]"
                          + record.replace ("%P", folder.getFullPathName()).replace ("%F", settings.getFullPathName()));

        // Compares the whole list in order, so an extra record fails too; for the cases without
        // records this proves that nothing was logged.
        EXPECT_EQ (LogFileLines::readWithoutTime(), expected) << c.name;
    }
}

TEST_F (FolderAccessTest, ParentThatIsAFileFails)
{
    const auto notAFolder = folder.getChildFile ("plain");
    notAFolder.replaceWithText ("x");

    // Nothing is listed as refused, so the failure can only come from the parent not being a
    // directory.
    SimulatedAccess access;
    EXPECT_FALSE (checkFolderAccess (notAFolder.getChildFile ("global.settings"), access.probe()));

    EXPECT_EQ (LogFileLines::readWithoutTime(),
               juce::StringArray ("[T:Tarvex][ERROR] PARENT DOES NOT EXIST OR IS NOT DIRECTORY: "
                                  + notAFolder.getFullPathName()));
}

TEST_F (FolderAccessTest, MissingProductFolderPassesOnlyWhileTheMakerFolderExists)
{
    SimulatedAccess access;
    folder.deleteRecursively();
    // Here the product folder is itself the path checked, which makes the maker folder its parent:
    // a missing target passes, a missing parent doesn't.
    EXPECT_TRUE (checkFolderAccess (folder, access.probe()));

    getMakerFolder().deleteRecursively();
    EXPECT_FALSE (checkFolderAccess (folder, access.probe()));
}

TEST_F (FolderAccessTest, InstalledProbeIsUsedByThePlainCheck)
{
    SimulatedAccess access;
    access.unreadable.add (folder);

    {
        QRVScopedFolderAccessProbe scoped (access.probe());
        EXPECT_FALSE (checkFolderAccess (settings));
    }

    // With the scope over, access still lists the folder as unreadable, so a pass shows that the
    // installed probe is no longer asked. It is expected only where the platform can really read
    // the folder.
    if (QRVPlatformFolders::canRead (folder))
    {
        EXPECT_TRUE (checkFolderAccess (settings));
    }
}

TEST_F (FolderAccessTest, LinuxRepairAddsOnlyTheOwnersWriteBit)
{
#if JUCE_WINDOWS
    GTEST_SKIP() << "POSIX permissions";
#else
    const auto locked = folder.getChildFile ("locked");
    locked.createDirectory();
    ASSERT_EQ (::chmod (locked.getFullPathName().toRawUTF8(), 0555), 0);

    EXPECT_TRUE (QRVPlatformFolders::addWriteAccess (locked));

    struct stat info
    {};
    ASSERT_EQ (::stat (locked.getFullPathName().toRawUTF8(), &info), 0);
    // The mask drops the file type bits from st_mode. 0555 plus the owner's write bit 0200 gives
    // 0755; write access for group or others would show as 0775 or 0777.
    EXPECT_EQ (info.st_mode & 07777, 0755u);

    EXPECT_FALSE (QRVPlatformFolders::addWriteAccess (folder.getChildFile ("missing")));
#endif
}

// Root is refused too where the file system is read-only: the settings and the downloads ask
// this one check before they write.
TEST_F (FolderAccessTest, PlatformWriteCheckRefusesAReadOnlyFolderToEveryUser)
{
    if (UserNamespaceRerun::ranTheTestThere())
        return;

    const auto locked = folder.getChildFile ("read-only");
    ASSERT_TRUE (locked.createDirectory());
    ASSERT_TRUE (locked.getChildFile ("existing").replaceWithText ("x"));
    // The counterpart to the refusals below: a missing file counts as writable while its folder
    // is, so the later false isn't due to its absence.
    EXPECT_TRUE (QRVPlatformFolders::canWrite (locked.getChildFile ("missing")));

    ScopedReadOnlyFolder readOnly (locked);

    if (! readOnly.refusesWrites())
        GTEST_SKIP() << "no way to make a folder read-only here: " << readOnly.whyNot();

    EXPECT_FALSE (QRVPlatformFolders::canWrite (locked));
    EXPECT_FALSE (QRVPlatformFolders::canWrite (locked.getChildFile ("existing")));
    EXPECT_FALSE (QRVPlatformFolders::canWrite (locked.getChildFile ("missing")));
    // Neither level exists, so the refusal has to come from the read-only folder further up.
    EXPECT_FALSE (QRVPlatformFolders::canWrite (locked.getChildFile ("new").getChildFile ("deeper")));
}

TEST (UnusableDataRoot, SettingsAndLogKeepWorkingWithoutAFolder)
{
    // The data root is a plain file: no maker folder can be made below it.
    const auto previousRoot = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    const auto blockedRoot = TestEnvironment::makeTempFolder ("blocked").getChildFile ("config");
    blockedRoot.replaceWithText ("not a folder");
    ::setenv ("XDG_CONFIG_HOME", blockedRoot.getFullPathName().toRawUTF8(), 1);

    {
        // The maker folder would have to lie below a plain file, so the product folder has no
        // parent directory.
        EXPECT_FALSE (checkFolderAccess (getProductFolder()));

        // The inner scope destroys the logger and the settings while the data root is still
        // blocked, so their destructors are covered too.
        FakeProcessorInterface fake;
        QRVGlobalInfo settings (&fake);
        fake.globalInfo = &settings;
        QRVLogger logger (&fake);

        settings.setProperty ("ENABLE_OPEN_GL", false);
        logger.writeLine ("nowhere to go", 4);

        // The default passed is true, so false can only be the value set above, kept without a
        // folder to store it in.
        EXPECT_FALSE ((bool) settings.getProperty ("ENABLE_OPEN_GL", true));
        EXPECT_EQ (settings.getFrameRate(), 60.0);
        EXPECT_EQ (blockedRoot.loadFileAsString(), "not a folder");
    }

    ::setenv ("XDG_CONFIG_HOME", previousRoot.toRawUTF8(), 1);
}

/*
 * Runs saves against targets that accept them and targets that refuse them, then compares the
 * file's bytes, the folder's listing and the log with what they were before. The kinds table
 * describes each sort of file as a set of functions, so that one loop can prepare it, take a
 * snapshot, start a refusing file system and save. The snapshot has to come after the preparation
 * and before the refusal, and the log is read once the refusing scope has ended. The fixture
 * resets the product folder before each test, and loops that run several cases in one test reset
 * it again themselves.
 */
#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include "constants/ProgramKeys.h"
#include "network/QRVInstallerFiles.h"
#include "foundation/platform/QRVProductFolders.h"
#include "foundation/settings/QRVGlobalInfo.h"
#include "foundation/state/QRVCheckedSave.h"
#include "tests/support/FakeProcessorInterface.h"
#include "tests/support/LogFileLines.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/ScopedRefusingFileSystem.h"
#include "tests/support/UserNamespaceRerun.h"

#include <sys/stat.h>
#include <unistd.h>

// Every file the product keeps for the user goes through one checked save: on a full or read-only
// file system the old file stays byte for byte, no temporary file is left, one log record names
// the file and the system's reason, and the caller is told.

namespace
{
    const juce::String settingsHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n";

    // A file that cannot be read gives an empty block, so a target that vanished also differs from
    // its non-empty old content.
    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    /** Every name in the folder, hidden ones included, sorted. */
    juce::StringArray namesIn (const juce::File& folder)
    {
        juce::StringArray names;

        for (const auto& entry :
             juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getFileName());

        // Directory iteration promises no order, so two listings can be compared only once both
        // are sorted.
        names.sort (false);
        return names;
    }

    /** The log's lines that report a failed save of the file. */
    juce::StringArray saveFailuresFor (const juce::File& file)
    {
        juce::StringArray found;

        // The blank and bracket after the path mark its end, so a failure for a file whose longer
        // name merely begins with this one is not counted.
        for (const auto& line : LogFileLines::read())
            if (line.contains ("COULD NOT SAVE " + file.getFullPathName() + " ("))
                found.add (line);

        return found;
    }

    // Stores the bytes as given, without converting line ends, and creates the parent folder
    // first. The return type has to stay void because ASSERT_TRUE returns from the enclosing
    // function without a value; a failure therefore leaves only this helper, and its caller
    // carries on.
    void writeBytes (const juce::File& file, const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    }

    juce::File settingsFile() { return getProductFolder().getChildFile ("global.settings"); }
    juce::File updatesFolder() { return getProductFolder().getChildFile ("Updates"); }
    juce::File installer() { return updatesFolder().getChildFile ("Tarvex-1.1.0.exe"); }

    /** One kind of file the product saves: where it lives, what is there before, and the save. */
    struct Kind
    {
        const char* name;
        std::function<juce::File()> folder;
        juce::StringArray keptWritable; // the log's folder, when it lies in the refusing folder
        std::function<juce::File()> target;
        // Has to leave the target file in place, since its bytes are read straight afterwards as
        // the old content.
        std::function<void()> prepare;
        std::function<bool()> save; // true when the save reported success
    };

    // The returned functions hold a reference to the fake, so it has to outlive the vector.
    std::vector<Kind> kinds (FakeProcessorInterface& fake)
    {
        // The fake gets a plain pointer while the caller owns the store, so that pointer is good
        // only as long as the caller keeps the returned object.
        const auto startStore = [&fake] (QRVGlobalInfo::Writes writes) {
            auto store = std::make_unique<QRVGlobalInfo> (&fake, writes);
            fake.globalInfo = store.get();
            return store;
        };

        return {
            { "settings lacking a default at creation",
              getProductFolder,
              { "Logs" },
              settingsFile,
              [] {
                  // ENABLE_OPEN_GL is absent, which gives the store a default to add and therefore
                  // something to save when its writes are released.
                  writeBytes (settingsFile(),
                              settingsHeader + "<GLOBAL_INFO FRAME_RATE_INDEX=\"1\" CRASH_LOG=\"0\"/>\r\n");
              },
              [startStore] {
                  // The processor holds the store's writes while it is built and releases them once.
                  auto store = startStore (QRVGlobalInfo::Writes::heldByOwner);
                  const bool saved = store->releaseWrites();
                  // With false as the fallback, true can only come from the store's memory,
                  // because the file on disk still lacks the attribute.
                  EXPECT_TRUE ((bool) store->getProperty ("ENABLE_OPEN_GL", false)) << "the default is in effect";
                  return saved;
              } },
            { "settings change from the menu",
              getProductFolder,
              { "Logs" },
              settingsFile,
              [] {
                  // ENABLE_OPEN_GL is present this time, so the save under test is the one made by
                  // setProperty and the later check for exactly one failure record fits it.
                  writeBytes (settingsFile(),
                              settingsHeader
                                  + "<GLOBAL_INFO FRAME_RATE_INDEX=\"2\" CRASH_LOG=\"0\" ENABLE_OPEN_GL=\"1\"/>\r\n");
              },
              [startStore] {
                  auto store = startStore (QRVGlobalInfo::Writes::immediate);
                  // The file holds index 2, so 0 is a real change; index 0 stands for 15 frames
                  // per second.
                  const bool saved = store->setProperty (ProgramKeys::FrameRateIndex, 0);
                  EXPECT_EQ (store->getFrameRate(), 15.0) << "the change is in effect in memory";
                  return saved;
              } },
            { "installer record",
              updatesFolder,
              {},
              [] { return QRVInstallerFiles::getRecordFile (installer()); },
              [] {
                  // The record is first written for an installer of 12 bytes, which then grows to
                  // 20. When the save is tried, the record on disk thus dates from the earlier
                  // content.
                  writeBytes (installer(), "installer v1");
                  ASSERT_TRUE (QRVInstallerFiles::writeRecord (installer()));
                  writeBytes (installer(), "installer v2, longer");
              },
              [] { return QRVInstallerFiles::writeRecord (installer()); } },
            { "any other file of the product folder",
              updatesFolder,
              {},
              [] { return updatesFolder().getChildFile ("Changelog.txt"); },
              [] { writeBytes (updatesFolder().getChildFile ("Changelog.txt"), "1.1.0: the old notes\r\n"); },
              [] {
                  return QRVCheckedSave::replaceWithText (updatesFolder().getChildFile ("Changelog.txt"),
                                                          "1.2.0: new notes\n");
              } },
        };
    }

    class CheckedSaveTest : public ::testing::Test
    {
    protected:
        void SetUp() override { LogFileLines::resetProductFolder(); }
    };
}

TEST_F (CheckedSaveTest, ReplacesTheWholeFileKeepingItsPermissionsAndLeavesNothingElse)
{
    const auto file = getProductFolder().getChildFile ("global.settings");
    // Longer than the text that replaces it, so a save that overwrote in place without truncating
    // would leave a visible tail.
    writeBytes (file, "a much longer old content than the new one");
    // 0640 differs from the 0644 that a new file gets under the common umask of 022, so a
    // replacement that did not carry the mode over would be noticed.
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0640), 0);
    const auto before = namesIn (getProductFolder());

    EXPECT_TRUE (QRVCheckedSave::replaceWithText (file, "one\ntwo\r\nthree"));

    // The lone line feed after "one" becomes a carriage return and line feed, while the pair after
    // "two" is not doubled.
    EXPECT_EQ (bytesOf (file).toString(), "one\r\ntwo\r\nthree");
    struct stat info
    {};
    ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &info), 0);
    // The mask drops the file type bits from st_mode and keeps the permission, set-id and sticky
    // bits.
    EXPECT_EQ (info.st_mode & 07777, 0640u);
    EXPECT_EQ (namesIn (getProductFolder()).joinIntoString ("|"), before.joinIntoString ("|"));

    // Without an earlier file there is no mode or content to preserve, and the save has to create
    // the target.
    const auto created = getProductFolder().getChildFile ("new.txt");
    EXPECT_TRUE (QRVCheckedSave::replaceWithData (created, "x", 1));
    EXPECT_EQ (bytesOf (created).toString(), "x");
}

TEST_F (CheckedSaveTest, ASaveInPiecesReachesTheFileOnlyWhenCommitted)
{
    const auto file = getProductFolder().getChildFile ("Favorites");
    writeBytes (file, "old");
    const auto before = namesIn (getProductFolder());

    {
        // Goes out of scope without a commit, so the destructor has to discard the piece already
        // written. The check inside the block shows that the target is untouched while the save is
        // still open.
        QRVCheckedSave save (file);
        EXPECT_TRUE (save.write ("new ", 4));
        EXPECT_EQ (bytesOf (file).toString(), "old");
    }

    EXPECT_EQ (bytesOf (file).toString(), "old") << "an uncommitted save changes nothing";
    EXPECT_EQ (namesIn (getProductFolder()).joinIntoString ("|"), before.joinIntoString ("|"))
        << "and leaves no temporary file";

    // A second save of the same file shows that the abandoned one does not stand in its way, and
    // that pieces are joined in the order of the calls: "new " and "content" give "new content".
    QRVCheckedSave save (file);
    EXPECT_TRUE (save.write ("new ", 4));
    EXPECT_TRUE (save.write ("content", 7));
    EXPECT_TRUE (save.commit());
    EXPECT_FALSE (save.hasFailed());
    EXPECT_EQ (bytesOf (file).toString(), "new content");
    EXPECT_FALSE (save.write ("x", 1)) << "a committed save takes no more";
    EXPECT_EQ (namesIn (getProductFolder()).joinIntoString ("|"), before.joinIntoString ("|"));
}

TEST_F (CheckedSaveTest, AFolderInTheFilesPlaceIsReportedAndKept)
{
    const auto file = getProductFolder().getChildFile ("Favorites");
    // File::create makes missing parent folders as well, so Favorites itself becomes a folder with
    // one file inside.
    file.getChildFile ("inside").create();

    EXPECT_FALSE (QRVCheckedSave::replaceWithText (file, "x"));
    EXPECT_TRUE (file.getChildFile ("inside").existsAsFile());
    EXPECT_EQ (saveFailuresFor (file).size(), 1);
}

TEST_F (CheckedSaveTest, ALinkLoopOrALinkIntoAMissingFolderIsReportedAndKept)
{
    struct Case
    {
        const char* name;
        // The text stored in the link is relative, so it is resolved from the product folder:
        // "Favorites" leads back to the link itself, and "missing/Favorites" into a folder that
        // does not exist.
        const char* link;
        const char* systemReason;
    };

    const Case cases[] = {
        { "a link to itself", "Favorites", "Too many levels of symbolic links" },
        { "a link into a missing folder", "missing/Favorites", "No such file or directory" },
    };

    const auto file = getProductFolder().getChildFile ("Favorites");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // symlink fails when the name is taken, so the link of the previous case has to be gone.
        // The single failure record expected below also has to belong to this case alone.
        LogFileLines::resetProductFolder();
        ASSERT_EQ (::symlink (c.link, file.getFullPathName().toRawUTF8()), 0);
        const auto before = namesIn (getProductFolder());

        EXPECT_FALSE (QRVCheckedSave::replaceWithText (file, "x"));

        // readlink adds no terminating zero. The zeroed buffer, with one byte held back from the
        // size, keeps the text terminated for EXPECT_STREQ.
        char text[256] = {};
        EXPECT_GT (::readlink (file.getFullPathName().toRawUTF8(), text, sizeof (text) - 1), 0);
        EXPECT_STREQ (text, c.link) << "the link is kept";
        EXPECT_EQ (namesIn (getProductFolder()).joinIntoString ("|"), before.joinIntoString ("|"));

        const auto failures = saveFailuresFor (file);
        ASSERT_EQ (failures.size(), 1);
        EXPECT_TRUE (failures[0].contains (c.systemReason)) << failures[0];
    }
}

TEST_F (CheckedSaveTest, AFullOrReadOnlyFileSystemKeepsEveryKindOfFileWhole)
{
    // When this returns true, the checks below are not repeated here.
    if (UserNamespaceRerun::ranTheTestThere())
        return;

    using Refusal = ScopedRefusingFileSystem::Refusal;

    for (const auto refusal : { Refusal::full, Refusal::readOnly })
    {
        const juce::String refusalName = refusal == Refusal::full ? "full" : "read-only";
        const juce::String systemReason =
            refusal == Refusal::full ? "No space left on device" : "Read-only file system";
        // Declared before the loop over its kinds, whose functions refer to it.
        FakeProcessorInterface fake;

        for (const auto& kind : kinds (fake))
        {
            SCOPED_TRACE (refusalName + " file system, " + kind.name);
            LogFileLines::resetProductFolder();
            kind.prepare();

            const auto target = kind.target();
            const auto oldBytes = bytesOf (target);
            auto expectedNames = namesIn (kind.folder());
            // Starts as true so that the expectation after the block fails unless the save really
            // reported a failure.
            bool saved = true;

            {
                // The log stays on a file system that takes it, so the record can be read.
                ScopedRefusingFileSystem refusing (kind.folder(), refusal, kind.keptWritable);

                // GTEST_SKIP returns from the whole test, so the remaining kinds and refusals are
                // skipped as well.
                if (! refusing.isActive())
                    GTEST_SKIP() << "no refusing file system here: " << refusing.whyNot();

                saved = kind.save();

                EXPECT_TRUE (bytesOf (target) == oldBytes) << "the old bytes are intact";

                // In the full case the folder also lists the helper's filler file. It is added to
                // the expected names, which are then sorted again to match namesIn.
                if (refusal == Refusal::full)
                {
                    expectedNames.add (ScopedRefusingFileSystem::fillerName);
                    expectedNames.sort (false);
                }

                EXPECT_EQ (namesIn (kind.folder()).joinIntoString ("|"), expectedNames.joinIntoString ("|"))
                    << "no temporary file is left";
            }

            EXPECT_FALSE (saved) << "the caller learns that the save failed";

            const auto failures = saveFailuresFor (target);
            // Exactly one record is wanted: none would hide the failure, and a second would report
            // the same save twice.
            ASSERT_EQ (failures.size(), 1) << LogFileLines::read().joinIntoString ("\n");
            EXPECT_TRUE (failures[0].contains ("[ERROR]"));
            EXPECT_TRUE (failures[0].contains (systemReason)) << failures[0];
        }
    }
}

TEST_F (CheckedSaveTest, CreatingAnInstanceOnAFullDiskKeepsTheSettingsFile)
{
    if (UserNamespaceRerun::ranTheTestThere())
        return;

    // Holds four of the defaults and lacks ENABLE_OPEN_GL, so creating an instance has something
    // to write and runs into the full disk.
    const auto settings =
        settingsHeader
        + "<GLOBAL_INFO FRAME_RATE_INDEX=\"1\" CRASH_LOG=\"0\" LOG_LEVEL=\"2\" DARK_MODE_ACTIVE=\"1\"/>\r\n";
    writeBytes (settingsFile(), settings);

    {
        ScopedRefusingFileSystem full (getProductFolder(), ScopedRefusingFileSystem::Refusal::full, { "Logs" });

        if (! full.isActive())
            GTEST_SKIP() << "no full file system here: " << full.whyNot();

        // Creation and destruction both happen while the disk is full, so neither may damage the
        // file.
        createTarvexProcessor().reset();
        EXPECT_EQ (bytesOf (settingsFile()).toString(), settings);
    }

    EXPECT_EQ (saveFailuresFor (settingsFile()).size(), 1);

    // The next instance finds the good file, not an empty one to set aside.
    createTarvexProcessor().reset();
    EXPECT_FALSE (settingsFile().getSiblingFile ("global.settings.bad").exists());
    // With space available again, the default that could not be saved before is added now.
    EXPECT_TRUE (bytesOf (settingsFile()).toString().contains ("ENABLE_OPEN_GL=\"1\""));
}

/*
 * Runs the settings store against real files in the product folder. A test puts chosen bytes in
 * global.settings, starts a store, changes properties through it or through its tree, and then
 * compares the file, the log and the derived frame rate. Starting loads the file, or sets it aside
 * if it cannot be parsed, and adds missing defaults; later changes are written at once unless
 * writes are held. The tests rely on a fresh folder, since whatever an earlier case left there
 * would be loaded by the next start. The symbolic link test calls POSIX functions directly.
 */
#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include "constants/ProgramKeys.h"
#include "foundation/settings/QRVGlobalInfo.h"
#include "foundation/logging/QRVLogFile.h"
#include "foundation/platform/QRVProductFolders.h"
#include "tests/support/FakeProcessorInterface.h"
#include "tests/support/FileReplacementCounter.h"
#include "tests/support/LogFileLines.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{
    const juce::String header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n";
    // Attributes appear in the order in which they were added, so this text also fixes the order
    // of the three defaults.
    const juce::String firstStart =
        header + "<GLOBAL_INFO FRAME_RATE_INDEX=\"2\" CRASH_LOG=\"0\" ENABLE_OPEN_GL=\"1\"/>\r\n";

    class GlobalInfoTest : public ::testing::Test
    {
    protected:
        void SetUp() override { LogFileLines::resetProductFolder(); }

        juce::File settingsFile() const { return getProductFolder().getChildFile ("global.settings"); }

        void writeSettings (const juce::String& bytes) const
        {
            // Keeps the bytes as given. replaceWithText would by default turn a lone \n into \r\n,
            // and the tests that expect an untouched file compare its line endings too.
            settingsFile().replaceWithData (bytes.toRawUTF8(), bytes.getNumBytesAsUTF8());
        }

        juce::String readSettings() const
        {
            juce::MemoryBlock data;
            // A missing file leaves the block empty, so the result is then an empty string, the
            // same as for an empty file.
            settingsFile().loadFileAsData (data);
            return juce::String::fromUTF8 (static_cast<const char*> (data.getData()), (int) data.getSize());
        }

        // The caller owns the store, and the fake is only given its address. That happens after
        // construction, so while the constructor runs the fake does not yet point to the new
        // store.
        std::unique_ptr<QRVGlobalInfo> start (QRVGlobalInfo::Writes writes = QRVGlobalInfo::Writes::immediate)
        {
            auto store = std::make_unique<QRVGlobalInfo> (&fake, writes);
            fake.globalInfo = store.get();
            return store;
        }

        // As a member of the fixture it outlives the stores made in a test body, which are given
        // its address.
        FakeProcessorInterface fake;
    };
}

TEST_F (GlobalInfoTest, FirstStartWritesTheDefaultsAndLaterKeysInOrder)
{
    auto store = start();
    EXPECT_EQ (readSettings(), firstStart);
    EXPECT_EQ (store->getSettingsFile(), settingsFile());

    store->setPropertyIfMissing ("LOG_LEVEL", 2);
    store->setPropertyIfMissing ("DARK_MODE_ACTIVE", true);

    // The XML writer breaks a long attribute line and indents the next one by 12, the length of
    // the bracket and element name, before the usual space. DARK_MODE_ACTIVE therefore starts
    // right below FRAME_RATE_INDEX.
    EXPECT_EQ (readSettings(),
               header + "<GLOBAL_INFO FRAME_RATE_INDEX=\"2\" CRASH_LOG=\"0\" ENABLE_OPEN_GL=\"1\" LOG_LEVEL=\"2\"\r\n"
                   + juce::String::repeatedString (" ", 12) + " DARK_MODE_ACTIVE=\"1\"/>\r\n");
}

TEST_F (GlobalInfoTest, TheMissingDefaultsAreWrittenInOneWrite)
{
    // Covers no file at all, a file lacking all three defaults, and one lacking two of them. The
    // cast gives the null entry the same type as the texts.
    for (const char* file : { (const char*) nullptr, "<GLOBAL_INFO X=\"1\"/>", "<GLOBAL_INFO ENABLE_OPEN_GL=\"0\"/>" })
    {
        LogFileLines::resetProductFolder();

        if (file != nullptr)
            writeSettings (file);

        // Created after the test has written its own file and before the store starts, so only the
        // store's writes are counted.
        FileReplacementCounter writes (settingsFile());
        auto store = start();

        EXPECT_EQ (writes.count(), 1) << (file != nullptr ? file : "no file");
        EXPECT_EQ ((int) store->getProperty (ProgramKeys::FrameRateIndex, -1), 2);
    }
}

TEST_F (GlobalInfoTest, HeldWritesReachTheFileOnceWhenTheOwnerReleasesThem)
{
    FileReplacementCounter writes (settingsFile());
    auto store = start (QRVGlobalInfo::Writes::heldByOwner);

    store->setPropertyIfMissing ("LOG_LEVEL", 2);
    store->setProperty ("DARK_MODE_ACTIVE", true);
    store->setProperty ("DARK_MODE_ACTIVE", false);
    // Even the defaults added at the start are still waiting, not just the three changes above.
    EXPECT_FALSE (settingsFile().exists());

    // Holds are counted: this makes two and the next release goes back to one, so the hold from
    // the start is still in force.
    store->holdWrites();
    store->releaseWrites();
    EXPECT_FALSE (settingsFile().exists()) << "only the owner's release ends the first hold";

    store->releaseWrites();
    // The single write carries the final state: DARK_MODE_ACTIVE went to true and then false while
    // held, and only the 0 reaches the file.
    EXPECT_EQ (readSettings(),
               header + "<GLOBAL_INFO FRAME_RATE_INDEX=\"2\" CRASH_LOG=\"0\" ENABLE_OPEN_GL=\"1\" LOG_LEVEL=\"2\"\r\n"
                   + juce::String::repeatedString (" ", 12) + " DARK_MODE_ACTIVE=\"0\"/>\r\n");
    EXPECT_EQ (writes.count(), 1);

    store->setProperty ("DARK_MODE_ACTIVE", true);
    EXPECT_EQ (writes.count(), 2) << "after the release every change writes at once again";
}

TEST_F (GlobalInfoTest, LoadingKeepsPresentKeysAndDerivesTheFrameRate)
{
    struct Case
    {
        const char* file;        // written before the store starts
        const char* rewrittenTo; // the element line after the start, or null when the file stays as it was
        double frameRate;
    };

    // Index 0, 1 or 2 gives 15, 30 or 60 frames per second. Text such as abc converts to the
    // integer 0 and gives 15, while 7, 3 and -1 are out of range and leave the rate at its initial
    // 60. Missing keys are added behind those present, which puts CRASH_LOG first in the rewritten
    // case. A foreign root name is accepted as it is.
    const Case cases[] = {
        { "<GLOBAL_INFO FRAME_RATE_INDEX=\"1\" CRASH_LOG=\"1\" ENABLE_OPEN_GL=\"0\"/>\n", nullptr, 30.0 },
        { "<GLOBAL_INFO FRAME_RATE_INDEX=\"0\" CRASH_LOG=\"0\" ENABLE_OPEN_GL=\"1\" X=\"y\"/>", nullptr, 15.0 },
        { "<GLOBAL_INFO FRAME_RATE_INDEX=\"2\" CRASH_LOG=\"0\" ENABLE_OPEN_GL=\"1\"/>", nullptr, 60.0 },
        { "<GLOBAL_INFO FRAME_RATE_INDEX=\"abc\" CRASH_LOG=\"0\" ENABLE_OPEN_GL=\"1\"/>", nullptr, 15.0 },
        { "<GLOBAL_INFO FRAME_RATE_INDEX=\"7\" CRASH_LOG=\"0\" ENABLE_OPEN_GL=\"1\"/>", nullptr, 60.0 },
        { "<GLOBAL_INFO FRAME_RATE_INDEX=\"-1\" CRASH_LOG=\"0\" ENABLE_OPEN_GL=\"1\"/>", nullptr, 60.0 },
        { "<GLOBAL_INFO FRAME_RATE_INDEX=\"3\" CRASH_LOG=\"0\" ENABLE_OPEN_GL=\"1\"/>", nullptr, 60.0 },
        { "<GLOBAL_INFO CRASH_LOG=\"1\"/>",
          "<GLOBAL_INFO CRASH_LOG=\"1\" FRAME_RATE_INDEX=\"2\" ENABLE_OPEN_GL=\"1\"/>\r\n",
          60.0 },
        { "<OTHER FRAME_RATE_INDEX=\"1\" CRASH_LOG=\"0\" ENABLE_OPEN_GL=\"1\"/>", nullptr, 30.0 },
    };

    for (const auto& c : cases)
    {
        writeSettings (c.file);
        auto store = start();

        // Without a missing key the file must stay the same byte for byte, so neither an odd index
        // nor an absent final line break is put right.
        EXPECT_EQ (readSettings(), c.rewrittenTo == nullptr ? juce::String (c.file) : header + c.rewrittenTo) << c.file;
        EXPECT_EQ (store->getFrameRate(), c.frameRate) << c.file;
        // An exact comparison of doubles: the interval has to be this very quotient, not a rounded
        // figure.
        EXPECT_EQ (store->getFrameIntervalMs(), 1000.0 / c.frameRate) << c.file;
    }

    // Starts once more on the file the loop left behind, so the case with the root OTHER has to
    // stay last in the table.
    EXPECT_EQ (start()->getTree().getType().toString(), "OTHER");
}

TEST_F (GlobalInfoTest, OutOfRangeFrameRateIndexIsLoggedAndKeepsTheRate)
{
    writeSettings ("<GLOBAL_INFO FRAME_RATE_INDEX=\"7\" CRASH_LOG=\"0\" ENABLE_OPEN_GL=\"1\"/>");
    auto store = start();
    EXPECT_TRUE (LogFileLines::read().joinIntoString ("\n").contains ("FRAME_RATE_INDEX 7 IS OUT OF RANGE"));

    // Moves away from the initial 60, so that below a rate that was kept can be told from one that
    // fell back to the default.
    store->setProperty (ProgramKeys::FrameRateIndex, 0);
    EXPECT_EQ (store->getFrameRate(), 15.0);

    // The nearest values outside 0..2 on either side, and one far beyond.
    for (const juce::var& bad : { juce::var (3), juce::var (-1), juce::var (1 << 30) })
    {
        store->setProperty (ProgramKeys::FrameRateIndex, bad);
        EXPECT_EQ (store->getFrameRate(), 15.0);
        EXPECT_EQ (store->getFrameIntervalMs(), 1000.0 / 15.0);
    }

    // Goes around setProperty, so the store can learn of it only as a listener of its tree. The
    // range check has to apply on this path as well.
    store->getTree().setProperty (ProgramKeys::FrameRateIndex, 12, nullptr);
    EXPECT_EQ (store->getFrameRate(), 15.0);

    store->getTree().setProperty (ProgramKeys::FrameRateIndex, 1, nullptr);
    EXPECT_EQ (store->getFrameRate(), 30.0) << "the store still listens to the tree it loaded";
}

TEST_F (GlobalInfoTest, SettingTheFrameRateIndexUpdatesRateAndInterval)
{
    auto store = start();
    // The double nearest to 1000 / 60, written out so that the expectation does not depend on
    // repeating the store's division.
    EXPECT_EQ (store->getFrameIntervalMs(), 16.666666666666668);

    store->setProperty (ProgramKeys::FrameRateIndex, 1);
    EXPECT_EQ (store->getFrameRate(), 30.0);
    EXPECT_EQ (store->getFrameIntervalMs(), 33.333333333333336);

    store->getTree().setProperty (ProgramKeys::FrameRateIndex, 0, nullptr);
    EXPECT_EQ (store->getFrameRate(), 15.0);
}

TEST_F (GlobalInfoTest, OnlyARealChangeRewritesTheFile)
{
    // Holds all three defaults, so the start has nothing to add. It also lacks the XML header and
    // ends in a lone \n, so a rewrite would show even if no value differed.
    const juce::String handWritten =
        "<GLOBAL_INFO FRAME_RATE_INDEX=\"2\" CRASH_LOG=\"1\" ENABLE_OPEN_GL=\"1\" SCALE=\"1.5\"/>\n";
    writeSettings (handWritten);
    auto store = start();

    struct Case
    {
        const char* key;
        juce::var value;
        bool rewrites;
    };
    // Loaded attributes are text, so the comparison with a new value has to work across types: 1.5
    // equals the text 1.5, and the int 1 equals the text 1.
    const Case unchanged[] = {
        { "CRASH_LOG", true, false }, // the text "1" equals the bool true
        { "CRASH_LOG", 1, false },
        { "SCALE", 1.5, false },
        { "FRAME_RATE_INDEX", "2", false },
    };

    for (const auto& c : unchanged)
    {
        store->setProperty (c.key, c.value);
        EXPECT_EQ (readSettings(), handWritten) << c.key;
    }

    // The key is present, so its stored 1 stands although the offered value differs.
    store->setPropertyIfMissing ("CRASH_LOG", false);
    EXPECT_EQ (readSettings(), handWritten);

    store->setProperty ("CRASH_LOG", false);
    EXPECT_TRUE (readSettings().startsWith (header));
    EXPECT_TRUE (readSettings().contains ("CRASH_LOG=\"0\""));
}

TEST_F (GlobalInfoTest, ASettingsFileThatIsASymbolicLinkStaysOneAndItsTargetTakesTheChange)
{
    // Settings kept with a user's other dotfiles: the product folder holds only links to them.
    const auto config = getProductFolder().getParentDirectory().getParentDirectory();
    // Two levels above the product folder, which is what the relative links with ../../dotfiles
    // count on. It lies outside the folder that is reset, so each case and the end of the test
    // delete it themselves.
    const auto dotfiles = config.getChildFile ("dotfiles");

    struct Case
    {
        const char* name;
        juce::String link;             // what global.settings says
        const char* intermediate;      // a second link in the product folder, or nullptr
        juce::String intermediateLink; // what that one says
        const char* realName;          // the file in dotfiles at the end
        // When false the link points to nothing at the start, and the store has to create the file
        // at the far end instead of replacing the link.
        bool realExists;
    };

    const auto dotfile = dotfiles.getChildFile ("tarvex.settings").getFullPathName();
    const Case cases[] = {
        { "absolute link into another folder", dotfile, nullptr, {}, "tarvex.settings", true },
        { "relative link into another folder", "../../dotfiles/tarvex.settings", nullptr, {}, "tarvex.settings", true },
        { "relative link to an absolute one", "linked.settings", "linked.settings", dotfile, "tarvex.settings", true },
        { "relative link to no file yet", "../../dotfiles/new.settings", nullptr, {}, "new.settings", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LogFileLines::resetProductFolder();
        dotfiles.deleteRecursively();
        ASSERT_TRUE (dotfiles.createDirectory().wasOk());
        const auto real = dotfiles.getChildFile (c.realName);

        if (c.realExists)
        {
            // The null line ending writes the text unchanged. It already holds every default, so
            // the write under test comes from the property change below.
            ASSERT_TRUE (real.replaceWithText (firstStart, false, false, nullptr));
            // 0640 differs from the 0644 that a new file gets under the common umask of 022, so a
            // target replaced without carrying its mode over would be noticed.
            ASSERT_EQ (::chmod (real.getFullPathName().toRawUTF8(), 0640), 0);
        }

        // With an empty name this is the product folder itself; it is then not used, because the
        // next check stops at its first half.
        const auto intermediate = getProductFolder().getChildFile (c.intermediate != nullptr ? c.intermediate : "");
        ASSERT_TRUE (c.intermediate == nullptr
                     || ::symlink (c.intermediateLink.toRawUTF8(), intermediate.getFullPathName().toRawUTF8()) == 0);

        // symlink stores the text as it stands and does not need the target to exist. A relative
        // text is resolved from the folder that holds the link, not from the working directory.
        ASSERT_EQ (::symlink (c.link.toRawUTF8(), settingsFile().getFullPathName().toRawUTF8()), 0);

        {
            // The inner scope destroys the store before the checks, so they see the disk as it is
            // once the store has gone.
            auto store = start();
            EXPECT_TRUE (store->setProperty (ProgramKeys::FrameRateIndex, 0));
        }

        // readlink adds no terminator. The zeroed buffer and the byte held back below keep the
        // text terminated.
        char text[4096] = {};
        EXPECT_EQ (::readlink (settingsFile().getFullPathName().toRawUTF8(), text, sizeof (text) - 1),
                   (ssize_t) c.link.getNumBytesAsUTF8())
            << "global.settings is still a link";
        EXPECT_EQ (juce::String::fromUTF8 (text), c.link);

        ASSERT_TRUE (real.existsAsFile());
        EXPECT_TRUE (real.loadFileAsString().contains ("FRAME_RATE_INDEX=\"0\"")) << real.loadFileAsString();
        EXPECT_EQ (readSettings(), real.loadFileAsString());

        struct stat info
        {};
        ASSERT_EQ (::stat (real.getFullPathName().toRawUTF8(), &info), 0);

        if (c.realExists)
        {
            // The mask drops the file type from st_mode and keeps the permission bits. A target
            // that did not exist has no earlier mode to keep, hence the condition.
            EXPECT_EQ (info.st_mode & 07777, 0640u) << "the target keeps its permissions";
        }

        EXPECT_EQ (dotfiles.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1)
            << "no temporary file is left beside the target";
        // Logs and global.settings make 2, and linked.settings is the third where a second link is
        // used.
        EXPECT_EQ (getProductFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"),
                   c.intermediate != nullptr ? 3 : 2)
            << "nothing but the links and Logs in the product folder";
    }

    dotfiles.deleteRecursively();
}

TEST_F (GlobalInfoTest, UnparsableSettingsAreKeptAsideAndWritesContinue)
{
    // An empty file counts as unparsable, unlike a missing one. The binary entry needs its length
    // of 11, four raw bytes and seven characters, because a null byte inside would otherwise end
    // it early.
    const std::string garbage[] = {
        "<GLOBAL_INFO FRAME_RATE",
        "",
        "just some text",
        std::string ("\xff\xfe\x00\x01 binary", 11),
        "<GLOBAL_INFO><?x?>damaged</GLOBAL_INFO>", // JUCE's own parser never returns on this
        std::string (2000, '<'),
    };

    for (const auto& bytes : garbage)
    {
        LogFileLines::resetProductFolder();
        // Makes an empty file, which is already the whole input when the case has no bytes.
        ASSERT_TRUE (settingsFile().create());

        if (! bytes.empty())
            settingsFile().replaceWithData (bytes.data(), bytes.size());

        auto store = start();

        juce::MemoryBlock keptAside;
        ASSERT_TRUE (settingsFile().getSiblingFile ("global.settings.bad").loadFileAsData (keptAside)) << bytes;
        // Stops the test on a size mismatch, so the comparison below cannot read past the end of
        // the block. An empty block may have no data pointer, which is why that comparison is
        // skipped for the empty case.
        ASSERT_EQ (keptAside.getSize(), bytes.size()) << bytes;
        EXPECT_TRUE (bytes.empty() || std::memcmp (keptAside.getData(), bytes.data(), bytes.size()) == 0) << bytes;
        EXPECT_EQ (readSettings(), firstStart);
        EXPECT_EQ (store->getTree().getType().toString(), "GLOBAL_INFO");

        // Setting the damaged file aside frees the path, so a later change must reach the new file
        // and not just memory.
        store->setProperty ("EDITOR_SCALE_FACTOR", 1.25);
        EXPECT_TRUE (readSettings().contains ("EDITOR_SCALE_FACTOR=\"1.25\"")) << bytes;
        EXPECT_TRUE (LogFileLines::read().joinIntoString ("\n").contains ("SETTINGS FILE DOES NOT PARSE")) << bytes;
    }
}

TEST_F (GlobalInfoTest, AnEarlierBadFileIsNotOverwritten)
{
    settingsFile().getSiblingFile ("global.settings.bad").replaceWithText ("first bad");
    writeSettings ("second bad");

    auto store = start();

    EXPECT_EQ (settingsFile().getSiblingFile ("global.settings.bad").loadFileAsString(), "first bad");
    const auto badFiles = getProductFolder().findChildFiles (juce::File::findFiles, false, "*.bad");
    // One is the earlier file and the other the newly set-aside one, which must have taken a
    // different name that still ends in .bad.
    ASSERT_EQ (badFiles.size(), 2);
    EXPECT_EQ (readSettings(), firstStart);
}

TEST_F (GlobalInfoTest, SettingsPathThatIsAFolderLeavesTheStoreWorkingInMemory)
{
    settingsFile().createDirectory();
    // Something inside the folder shows whether the store clears it away to make room for its own
    // file.
    settingsFile().getChildFile ("mine.txt").replaceWithText ("keep");

    auto store = start();
    store->setProperty ("ENABLE_OPEN_GL", false);

    // The fallback passed here is the opposite of the value set, so false can only come from the
    // store's memory, as a folder at that path cannot take the write.
    EXPECT_FALSE ((bool) store->getProperty ("ENABLE_OPEN_GL", true));
    EXPECT_EQ ((int) store->getProperty (ProgramKeys::FrameRateIndex, -1), 2);
    EXPECT_TRUE (settingsFile().isDirectory());
    EXPECT_EQ (settingsFile().getChildFile ("mine.txt").loadFileAsString(), "keep");
}

TEST_F (GlobalInfoTest, DeveloperFeaturesOnlyInDeveloperMode)
{
    const juce::Identifier feature ("SHOW_GRID");

    {
        // Without DEV_FEATURES_MODE in the file, enabling a feature is ignored: nothing is kept in
        // memory or written. The scope ends this store before its file is replaced.
        auto store = start();
        store->setDevFeatureEnabled (feature, true);
        EXPECT_FALSE (store->isDevFeaturesMode());
        EXPECT_FALSE (store->hasDevFeature (feature));
        EXPECT_FALSE (readSettings().contains ("DEV_FEATURES_VALUE_TREE"));
    }

    writeSettings (
        "<GLOBAL_INFO DEV_FEATURES_MODE=\"1\" FRAME_RATE_INDEX=\"2\" CRASH_LOG=\"0\" ENABLE_OPEN_GL=\"1\"/>");
    auto store = start();

    EXPECT_TRUE (store->isDevFeaturesMode());
    // Developer mode alone makes the start add this child, before a feature has been set in it.
    EXPECT_TRUE (store->getTree().getChildWithName (ProgramKeys::DevFeaturesValueTree).isValid());
    EXPECT_FALSE (store->hasDevFeature (feature));

    store->setDevFeatureEnabled (feature, true);
    EXPECT_TRUE (store->hasDevFeature (feature));
    EXPECT_TRUE (store->isDevFeatureEnabled (feature));
    EXPECT_TRUE (readSettings().contains ("<DEV_FEATURES_VALUE_TREE SHOW_GRID=\"1\"/>"));

    const auto written = readSettings();
    // Enabling a feature that is already on is no change, so the file keeps the same bytes.
    store->setDevFeatureEnabled (feature, true);
    EXPECT_EQ (readSettings(), written);
}

TEST_F (GlobalInfoTest, StagingSwitchIsReadFromTheFile)
{
    // The temporary store is gone at the end of the statement, before the file is replaced. The
    // first start finds no such key, and its absence reads as false.
    EXPECT_FALSE (start()->isPointToStaging());

    writeSettings ("<GLOBAL_INFO POINT_TO_STAGING=\"1\"/>");
    EXPECT_TRUE (start()->isPointToStaging());
}

TEST_F (GlobalInfoTest, ASettingsFileSetAsideBeforeTheLogsFolderExistsIsLogged)
{
    // The very first start after a damaged file: nothing has made the "Logs" folder yet.
    getLogFile().getParentDirectory().deleteRecursively();
    writeSettings ("<GLOBAL_INFO FRAME_RATE");

    auto store = start();

    EXPECT_TRUE (settingsFile().getSiblingFile ("global.settings.bad").existsAsFile());
    // The line can be found only if logging creates its own folder when needed, since the store
    // reports the damaged file during its start.
    EXPECT_TRUE (LogFileLines::read().joinIntoString ("\n").contains ("SETTINGS FILE DOES NOT PARSE, KEPT AS "));
}

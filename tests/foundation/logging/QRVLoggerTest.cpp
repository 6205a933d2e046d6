/*
 * Runs real loggers against a fake processor and judges them by what reaches the log file. A test
 * first calls startSettings, because a logger takes its threshold and crash setting from there
 * when it starts, and then startLogger, which writes the opening banner. Records go in through
 * writeLine or a stream, and destroying the logger adds the closing banner. The crash tests also
 * watch the terminate handler, which belongs to the whole process and is shared by all live
 * loggers.
 */
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "foundation/settings/QRVGlobalInfo.h"
#include "foundation/logging/QRVLogFile.h"
#include "foundation/logging/QRVLogLevel.h"
#include "foundation/logging/QRVLogStream.h"
#include "foundation/logging/QRVLogger.h"
#include "foundation/platform/QRVPlatformCrashHook.h"
#include "tests/support/FakeProcessorInterface.h"
#include "tests/support/LogFileLines.h"

#include <exception>

namespace
{
    /** A processor stand-in with a real settings store, as the logger finds it at its start. */
    class LoggerTest : public ::testing::Test
    {
    protected:
        void SetUp() override { LogFileLines::resetProductFolder(); }

        // Makes the settings store, hands it to the fake and fills in the given values. Call it
        // before startLogger; later values would miss the logger's start.
        void startSettings (std::initializer_list<std::pair<const char*, juce::var>> settings = {})
        {
            globalInfo = std::make_unique<QRVGlobalInfo> (&fake);
            fake.globalInfo = globalInfo.get();

            for (const auto& [key, value] : settings)
                globalInfo->setProperty (key, value);

            // Comes last so that nothing logged while the settings were made is counted by the
            // tests.
            getLogFile().deleteFile();
        }

        // The caller owns the logger, and the fake keeps only a pointer to the newest one. Streams
        // taken from the fake belong within that logger's lifetime.
        std::unique_ptr<QRVLogger> startLogger()
        {
            auto logger = std::make_unique<QRVLogger> (&fake);
            fake.logger = logger.get();
            return logger;
        }

        FakeProcessorInterface fake { juce::AudioProcessor::wrapperType_AAX };
        // Declared after fake and so destroyed before it, because the store was given the fake's
        // address.
        std::unique_ptr<QRVGlobalInfo> globalInfo;
    };

}

// A level passes when it is at or above the threshold, except for 5, which passes only at
// threshold 5, where nothing else does. Threshold 2 therefore lets 2, 3, 4 and 6 through but not
// 5.
TEST (LoggerThreshold, LevelsPassFromTheThresholdUpAndFocusOnlyAlone)
{
    // rows: threshold; columns: levels 0..6
    // clang-format off
    const std::pair<int, const char*> rows[] = {
        { 0, "11111 01" },
        { 2, "00111 01" },
        { 3, "00011 01" },
        { 4, "00001 01" },
        { 5, "00000 10" },
        { 6, "00000 01" },
        { -1, "11111 01" },
    };
    // clang-format on

    for (const auto& [threshold, pattern] : rows)
    {
        // The space only sets the last two columns apart. Once it is gone, the character at index
        // 5 belongs to level 5.
        const auto expected = juce::String (pattern).removeCharacters (" ");

        for (int level = 0; level <= 6; ++level)
            EXPECT_EQ (QRVLogger::passesThreshold (level, threshold), expected[level] == '1')
                << "threshold " << threshold << " level " << level;
    }
}

TEST_F (LoggerTest, BannerDescribesTheInstanceAndEveryRecordEndsWithTheLoggerId)
{
    startSettings();
    auto logger = startLogger();
    // A copy, since it is still needed after the logger has been destroyed.
    const auto id = logger->getLoggerId();
    logger->writeLine ("hello", QRVLogLevel::warn);

    EXPECT_EQ (id.length(), 8);
    EXPECT_TRUE (id.containsOnly ("0123456789abcdef")) << id;

    const auto prefix = "[T:Tarvex:AAX:" + id + "][INFO ] ";
    const auto lines = LogFileLines::readWithoutTime();
    // Sixteen banner lines and the "hello" record. The size must be right before the fixed indices
    // below mean anything.
    ASSERT_EQ (lines.size(), 17);

    const auto machine = juce::StringArray {
        juce::String::repeatedString ("=", 61),
        "====================      BEGIN LOG      ====================",
        juce::String::repeatedString ("=", 61),
        "Tarvex 1.0.0r2 AAX",
        "Instance ID: " + id,
    };

    for (int i = 0; i < machine.size(); ++i)
        EXPECT_EQ (lines[i], prefix + machine[i]);

    EXPECT_EQ (lines[5], prefix + juce::SystemStats::getOperatingSystemName().trim());
    EXPECT_TRUE (lines[6].startsWith (prefix + juce::SystemStats::getCpuVendor().trim())) << lines[6];
    // A blank banner line still has the space after the bracket, as blank lines inside a longer
    // record do.
    EXPECT_EQ (lines[8], prefix);
    EXPECT_TRUE (lines[9].startsWith (prefix + "Host App: ")) << lines[9];
    EXPECT_TRUE (lines[10].startsWith (prefix + "Executable: ")) << lines[10];
    EXPECT_EQ (lines[11], prefix);
    EXPECT_EQ (lines[12], prefix + "Log Level: 2");
    EXPECT_EQ (lines[13], prefix + "Log Crash Reports: false");
    EXPECT_EQ (lines[14], prefix);
    EXPECT_EQ (lines[15], prefix + juce::String::repeatedString ("=", 61));
    EXPECT_EQ (lines[16], "[T:Tarvex:AAX:" + id + "][WARN ] hello");

    logger.reset();
    const auto after = LogFileLines::readWithoutTime();
    // The closing banner adds three lines, 17 to 19, with its title in the middle.
    ASSERT_EQ (after.size(), 20);
    EXPECT_EQ (after[18],
               "[T:Tarvex:AAX:" + id + "][INFO ] ====================       END LOG       ====================");
}

TEST_F (LoggerTest, ThresholdFiltersBannersAndRecords)
{
    struct Case
    {
        int logLevel;
        juce::StringArray expected;
    };
    // The banners are INFO records, so threshold 3 hides them along with the lower levels, and
    // threshold 5 leaves only level 5.
    const Case cases[] = {
        { 3, { "level 3", "level 4" } },
        { 5, { "level 5" } },
        { 0, { "BEGIN", "level 0", "level 1", "level 2", "level 3", "level 4", "END" } },
    };

    for (const auto& c : cases)
    {
        // SetUp runs once per test, not once per case, so each case has to clear the folder
        // itself.
        LogFileLines::resetProductFolder();
        startSettings ({ { "LOG_LEVEL", c.logLevel } });

        {
            // The scope ends the logger before the log is read; otherwise the closing banner would
            // be missing.
            auto logger = startLogger();
            EXPECT_EQ (logger->getThreshold(), c.logLevel);

            for (int level = 0; level <= 5; ++level)
                logger->writeLine ("level " + juce::String (level), level);
        }

        juce::StringArray seen;

        for (const auto& line : LogFileLines::readWithoutTime())
        {
            // The first "] " is the one after the level, because the instance part of the prefix
            // is followed directly by "[".
            const auto message = line.fromFirstOccurrenceOf ("] ", false, false);

            if (message.startsWith ("level "))
                seen.add (message);
            else if (message.contains ("BEGIN LOG"))
                seen.add ("BEGIN");
            else if (message.contains ("END LOG"))
                seen.add ("END");
        }

        EXPECT_EQ (seen, c.expected) << "LOG_LEVEL " << c.logLevel << ": " << seen.joinIntoString (",");
    }
}

TEST_F (LoggerTest, StartWritesTheThresholdBackToTheSettings)
{
    startSettings();
    auto logger = startLogger();

    // Read while the store is still alive, so the value must already have been saved and not wait
    // for the store's destruction.
    EXPECT_TRUE (globalInfo->getSettingsFile().loadFileAsString().contains ("LOG_LEVEL=\"2\""));
    // The fallback of -1 tells a missing value from the stored 2.
    EXPECT_EQ ((int) globalInfo->getProperty ("LOG_LEVEL", -1), 2);
}

TEST_F (LoggerTest, StreamsGroupTextIntoRecordsByLevel)
{
    using Op = std::function<void (QRVLogStream&)>;
    auto level = [] (int l) -> Op { return [l] (QRVLogStream& s) { s.setLevel (l); }; };
    auto text = [] (const char* t) -> Op { return [t] (QRVLogStream& s) { s.append (t); }; };
    const Op flush = [] (QRVLogStream& s) { s.flush(); };

    struct Case
    {
        std::vector<Op> ops;
        juce::StringArray expected;
    };
    // Setting the same level again continues the record, while a different level ends it. Text
    // without a level counts as ERROR. After a flush the level stays in force, and the destructor
    // adds no second, empty record.
    const Case cases[] = {
        { { level (3), text ("x"), level (3), text ("y") }, { "[WARN ] xy" } },
        { { level (3), text ("x"), level (2), text ("y") }, { "[WARN ] x", "[INFO ] y" } },
        { { text ("only text") }, { "[ERROR] only text" } },
        { { level (1), text ("once"), flush }, { "[DEBUG] once" } },
        { { level (3), text ("a"), flush, text ("b") }, { "[WARN ] a", "[WARN ] b" } },
        { { level (2), text ("l1\nl2") }, { "[INFO ] l1", "[INFO ] l2" } },
    };

    // Threshold 0 is needed for the DEBUG case to reach the file.
    startSettings ({ { "LOG_LEVEL", 0 } });
    auto logger = startLogger();

    for (const auto& c : cases)
    {
        getLogFile().deleteFile();

        {
            // The stream writes its pending text when it is destroyed, so it must go out of scope
            // before the log is read.
            auto stream = fake.getLogStream();

            for (const auto& op : c.ops)
                op (stream);
        }

        juce::StringArray records;

        for (const auto& line : LogFileLines::readWithoutTime())
            records.add (line.fromFirstOccurrenceOf ("]", false, false));

        EXPECT_EQ (records, c.expected) << records.joinIntoString (" | ");
    }
}

TEST_F (LoggerTest, StreamAcceptsStdAndUtf8Text)
{
    startSettings();
    auto logger = startLogger();
    getLogFile().deleteFile();

    // The temporary stream ends with this statement, and that writes the three pieces as one
    // record.
    fake.getLogStream()
        .setLevel (QRVLogLevel::info)
        .append (std::string ("std "))
        .append ("caf\xc3\xa9 ")
        .append (juce::String ("juce"));

    const auto lines = LogFileLines::readWithoutTime();
    ASSERT_EQ (lines.size(), 1);
    EXPECT_TRUE (lines[0].endsWith (juce::String::fromUTF8 ("] std caf\xc3\xa9 juce"))) << lines[0];
}

TEST_F (LoggerTest, HugeLogIsCutToItsTailAtStart)
{
    startSettings();
    {
        juce::MemoryBlock block ((size_t) logFileTrimThreshold + 100, true);
        auto* bytes = static_cast<char*> (block.getData());
        std::memset (bytes, 'x', block.getSize());

        // Makes lines of 100 bytes, 99 times "x" and a line feed. The last mebibyte starts at
        // offset 9437284, 84 bytes into a line, so 16 bytes are skipped to reach the next line.
        for (size_t i = 99; i < block.getSize(); i += 100)
            bytes[i] = '\n';
        getLogFile().replaceWithData (block.getData(), block.getSize());
    }

    auto logger = startLogger();

    EXPECT_LT (getLogFile().getSize(), (juce::int64) logFileKeptTail + 4096);
    // The kept lines alone are 16 bytes short of the tail size. Being above it shows that the cut
    // comes before the banner is written, as a trim afterwards would leave at most the tail.
    EXPECT_GT (getLogFile().getSize(), (juce::int64) logFileKeptTail);
    EXPECT_TRUE (getLogFile().loadFileAsString().startsWith (juce::String::repeatedString ("x", 99) + "\n"))
        << "whole lines only";
    EXPECT_TRUE (getLogFile().loadFileAsString().contains ("BEGIN LOG"));
}

TEST_F (LoggerTest, LogPathThatIsAFolderDoesNotStopTheLogger)
{
    startSettings();
    getLogFile().createDirectory();
    getLogFile().getChildFile ("notes.txt").replaceWithText ("keep me");

    {
        // Construction, a record and destruction all meet the folder and must get by without a
        // log.
        auto logger = startLogger();
        logger->writeLine ("lost", QRVLogLevel::error);
    }

    EXPECT_TRUE (getLogFile().isDirectory());
    EXPECT_EQ (getLogFile().getChildFile ("notes.txt").loadFileAsString(), "keep me");
}

TEST_F (LoggerTest, CrashHookIsChainedAndRestoredByTheLastLogger)
{
    startSettings ({ { "CRASH_LOG", true } });
    const auto original = std::get_terminate();

    // Both loggers share one hook. Destroying the first must leave it in place, and only the
    // second may put the original handler back.
    auto first = startLogger();
    auto second = startLogger();
    EXPECT_TRUE (first->isCrashLogInstalled());
    EXPECT_TRUE (LogFileLines::read().joinIntoString ("\n").contains ("Log Crash Reports: true"));
    EXPECT_NE (std::get_terminate(), original);

    first.reset();
    EXPECT_NE (std::get_terminate(), original) << "a logger is still alive";

    second.reset();
    EXPECT_EQ (std::get_terminate(), original);
    EXPECT_FALSE (QRVPlatformCrashHook::isHeld());
}

TEST_F (LoggerTest, WithoutCrashLogNoHookIsInstalled)
{
    startSettings();
    const auto original = std::get_terminate();

    auto logger = startLogger();
    EXPECT_FALSE (logger->isCrashLogInstalled());
    EXPECT_EQ (std::get_terminate(), original);
}

namespace
{
    // Writes to stderr because EXPECT_DEATH matches its pattern against that output, and aborts
    // because a terminate handler must not return.
    [[noreturn]] void previousTerminateHandler()
    {
        std::fputs ("previous handler ran\n", stderr);
        std::abort();
    }
}

TEST_F (LoggerTest, UnhandledExceptionIsLoggedThenThePreviousHandlerRuns)
{
    // The fast style forks at the statement itself, so the child keeps the settings and folder
    // prepared here, and the parent can read the child's log afterwards.
    GTEST_FLAG_SET (death_test_style, "fast");
    startSettings ({ { "CRASH_LOG", true } });

    // The handler is set before the logger is made, since the logger's hook passes control on to
    // whatever it found. All of this happens in the child, so the parent's handler stays
    // untouched.
    EXPECT_DEATH (
        {
            std::set_terminate (previousTerminateHandler);
            QRVLogger logger (&fake);
            std::terminate();
        },
        "previous handler ran");

    const auto text = LogFileLines::read().joinIntoString ("\n");
    EXPECT_TRUE (text.contains ("][ERROR] Crash: ")) << text;
}

TEST_F (LoggerTest, ALogFileThatCannotBeMadeLeavesATraceAndALineOnceItWorks)
{
    // Collects what is sent to JUCE's current logger, where the trace of a failed log write goes.
    struct CapturingLogger : juce::Logger
    {
        void logMessage (const juce::String& message) override { messages.add (message); }
        juce::StringArray messages;
    };

    startSettings();

    // A plain file where the "Logs" folder belongs: neither the folder nor the log can be made.
    const auto logs = getLogFile().getParentDirectory();
    logs.deleteRecursively();
    ASSERT_TRUE (logs.replaceWithText ("in the way"));

    CapturingLogger capture;
    juce::Logger::setCurrentLogger (&capture);

    {
        // The banners and the record all fail here, yet they may leave only one message between
        // them.
        auto logger = startLogger();
        logger->writeLine ("lost too", QRVLogLevel::error);
    }

    // JUCE does not own the logger it was given, so it must let go of capture before that object
    // is destroyed.
    juce::Logger::setCurrentLogger (nullptr);

    ASSERT_EQ (capture.messages.size(), 1) << "one trace for the whole run of failures";
    EXPECT_TRUE (capture.messages[0].contains (getLogFile().getFullPathName())) << capture.messages[0];
    EXPECT_TRUE (capture.messages[0].contains ("cannot be written (")) << capture.messages[0];

    ASSERT_TRUE (logs.deleteFile());
    // The first append that succeeds must create the missing folder and put the note about the
    // lost records ahead of its own line.
    appendLogLine ("works again");

    const auto lines = LogFileLines::read();
    ASSERT_EQ (lines.size(), 2);
    EXPECT_TRUE (lines[0].contains ("[WARN ] THE LOG FILE COULD NOT BE WRITTEN ")) << lines[0];
    EXPECT_TRUE (lines[0].contains (" TIME(S) BEFORE THIS RECORD: ")) << lines[0];
    EXPECT_EQ (lines[1], "works again");
}

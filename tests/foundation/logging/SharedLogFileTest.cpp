#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "foundation/logging/QRVLogFile.h"
#include "foundation/logging/QRVLogLevel.h"
#include "foundation/platform/QRVProductFolders.h"
#include "tests/support/LogFileLines.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/ScopedRefusingFileSystem.h"
#include "tests/support/UserNamespaceRerun.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// One log file, written by instances in many processes at once: each record reaches the file in
// one append, so no banner is lost and no line is torn. The processes are this test program run
// again, each running only the disabled child test below in the parent's product folder.

namespace
{
    constexpr const char* childConfigVariable = "TARVEX_SHARED_LOG_CONFIG";
    constexpr int numProcesses = 8;
    constexpr int instancesPerProcess = 12;

    juce::File startSignal (const juce::File& config) { return config.getChildFile ("start-now"); }

    juce::File productConfig()
    {
        return juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}));
    }

    /** Starts this test program again, running only the disabled child tests the filter names, in
        this process's product folder (and in the calling thread's mount namespace). */
    std::unique_ptr<juce::ChildProcess> startChild (const char* filter)
    {
        auto child = std::make_unique<juce::ChildProcess>();
        const juce::StringArray arguments {
            juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
            juce::String ("--gtest_filter=") + filter,
            "--gtest_also_run_disabled_tests"
        };

        ::setenv (childConfigVariable, productConfig().getFullPathName().toRawUTF8(), 1);
        const bool started = child->start (arguments, juce::ChildProcess::wantStdOut);
        ::unsetenv (childConfigVariable);
        EXPECT_TRUE (started) << filter;
        return started ? std::move (child) : nullptr;
    }

    /** Waits for the child and checks that its one test passed. */
    void expectPassed (juce::ChildProcess& child)
    {
        const auto output = child.readAllProcessOutput();
        EXPECT_TRUE (child.waitForProcessToFinish (60000));
        EXPECT_EQ (child.getExitCode(), 0u) << output;
        EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
    }

    /** Runs in a child only: writes its records to the parent's product folder from now on. */
    void useParentsProductFolder()
    {
        const char* config = std::getenv (childConfigVariable);
        ASSERT_NE (config, nullptr);
        ::setenv ("XDG_CONFIG_HOME", config, 1);
    }

    const juce::String lostRecord =
        "a record too long for what is left of the disk: " + juce::String::repeatedString ("x", 6000);
    const juce::String recordAfterTheLoss = "the first process goes on";
    const juce::String secondProcessRecord = "the second process writes";
}

// Runs only in a child started by the test below: waits for the start signal so that all children
// begin at once, then creates and destroys its instances one after another.
TEST (SharedLogFileChild, DISABLED_CreatesInstances)
{
    useParentsProductFolder();
    const auto signal = startSignal (productConfig());
    const auto giveUp = juce::Time::getMillisecondCounter() + 20000;

    while (! signal.exists() && juce::Time::getMillisecondCounter() < giveUp)
        juce::Thread::sleep (1);

    ASSERT_TRUE (signal.exists());

    for (int i = 0; i < instancesPerProcess; ++i)
        createTarvexProcessor().reset();
}

TEST (SharedLogFile, InstancesInEightProcessesLoseNoBannerAndTearNoLine)
{
    LogFileLines::resetProductFolder();
    const auto config = productConfig();
    ASSERT_TRUE (config.isDirectory());
    startSignal (config).deleteFile();

    std::vector<std::unique_ptr<juce::ChildProcess>> children;

    for (int i = 0; i < numProcesses; ++i)
    {
        auto child = startChild ("SharedLogFileChild.DISABLED_CreatesInstances");
        ASSERT_NE (child, nullptr);
        children.push_back (std::move (child));
    }

    juce::Thread::sleep (300);
    ASSERT_TRUE (startSignal (config).create());

    for (auto& child : children)
        expectPassed (*child);

    const auto lines = LogFileLines::read();
    int begins = 0, ends = 0, torn = 0;
    std::set<juce::String> instanceIds;

    for (const auto& line : lines)
    {
        if (! LogFileLines::isWholeLine (line))
        {
            if (++torn <= 5)
                ADD_FAILURE() << "torn line: " << line;

            continue;
        }

        begins += line.endsWith (QRVLogBanner::beginLog) ? 1 : 0;
        ends += line.endsWith (QRVLogBanner::endLog) ? 1 : 0;

        if (line.contains ("] Instance ID: "))
            instanceIds.insert (line.fromLastOccurrenceOf ("Instance ID: ", false, false));
    }

    const auto expected = numProcesses * instancesPerProcess;
    EXPECT_EQ (torn, 0);
    EXPECT_EQ (begins, expected);
    EXPECT_EQ (ends, expected);
    EXPECT_EQ ((int) instanceIds.size(), expected);
}

// Runs only in a child started by the test below, on a full disk: a record longer than what is
// left of the log file's last page fails half way, and the next one still reaches the file.
TEST (SharedLogFileChild, DISABLED_LosesALongRecord)
{
    useParentsProductFolder();
    appendLogLine (formatLogLine (lostRecord, QRVLogLevel::info, std::nullopt, std::nullopt));
    appendLogLine (formatLogLine (recordAfterTheLoss, QRVLogLevel::info, std::nullopt, std::nullopt));
}

// Runs only in a child started by the test below, once the disk has room again.
TEST (SharedLogFileChild, DISABLED_WritesARecord)
{
    useParentsProductFolder();
    appendLogLine (formatLogLine (secondProcessRecord, QRVLogLevel::info, std::nullopt, std::nullopt));
}

TEST (SharedLogFile, ARecordTheFullDiskCutsShortLeavesNothingForTheNextProcessToJoin)
{
    if (UserNamespaceRerun::ranTheTestThere())
        return;

    LogFileLines::resetProductFolder();
    appendLogLine (formatLogLine ("an earlier record", QRVLogLevel::info, std::nullopt, std::nullopt));
    const auto logs = getLogFile().getParentDirectory();

    // A 64 KiB tmpfs on the log's folder, full but for the rest of the log file's last page.
    ScopedRefusingFileSystem full (logs, ScopedRefusingFileSystem::Refusal::full, {});

    if (! full.isActive())
        GTEST_SKIP() << "no full file system here: " << full.whyNot();

    ASSERT_EQ (LogFileLines::read().size(), 1);
    ASSERT_NE (getLogFile().getSize() % 4096, 0) << "the log's last page has room for part of a record";

    if (auto first = startChild ("SharedLogFileChild.DISABLED_LosesALongRecord"))
        expectPassed (*first);

    const juce::StringArray expected {
        "[T:Tarvex][INFO ] an earlier record",
        "[T:Tarvex][WARN ] THE LOG FILE COULD NOT BE WRITTEN 1 TIME(S) BEFORE THIS RECORD: No space left on device",
        "[T:Tarvex][INFO ] " + recordAfterTheLoss,
    };
    EXPECT_EQ (LogFileLines::readWithoutTime().joinIntoString ("\n").substring (0, 1000),
               expected.joinIntoString ("\n"));

    // Room again, as when another program frees some: the next process's record starts a line.
    ASSERT_TRUE (logs.getChildFile (ScopedRefusingFileSystem::fillerName).deleteFile());

    if (auto second = startChild ("SharedLogFileChild.DISABLED_WritesARecord"))
        expectPassed (*second);

    const auto lines = LogFileLines::read();
    ASSERT_GE (lines.size(), 2);

    for (const auto& line : lines)
        EXPECT_TRUE (LogFileLines::isWholeLine (line)) << line.substring (0, 200);

    EXPECT_TRUE (lines[lines.size() - 1].endsWith ("[INFO ] " + secondProcessRecord))
        << lines[lines.size() - 1].substring (0, 200);
}

// A pipe in the log's place, from a program that made one there or a mistaken link: whether
// nobody reads it or its reader stopped with the pipe full, an append neither waits for it nor
// pretends to have written, and the next record that reaches a real log tells of the loss.
TEST (SharedLogFile, APipeInTheLogsPlaceHoldsNoAppendAndItsLossIsReported)
{
    const auto lostNote = juce::String ("THE LOG FILE COULD NOT BE WRITTEN 1 TIME(S) BEFORE THIS RECORD: ");
    const juce::String recordAfterwards = "a record once the log is a file again";

    for (const bool fullAndUnread : { false, true })
    {
        SCOPED_TRACE (fullAndUnread ? "a reader that reads nothing, the pipe full" : "no reader");
        LogFileLines::resetProductFolder();
        const auto log = getLogFile();
        ASSERT_EQ (::mkfifo (log.getFullPathName().toRawUTF8(), 0600), 0);

        // The test's own end of the pipe, opened for both directions so that it opens without a
        // partner: filled up, it stands for a reader that stopped.
        const int pipeEnd =
            fullAndUnread ? ::open (log.getFullPathName().toRawUTF8(), O_RDWR | O_NONBLOCK | O_CLOEXEC) : -1;

        if (fullAndUnread)
        {
            ASSERT_GE (pipeEnd, 0);
            const char filler[4096] = {};

            while (::write (pipeEnd, filler, sizeof filler) > 0) {}
        }

        // A watchdog that fails the test on a hang, and then empties the pipe so that it ends.
        std::mutex mutex;
        std::condition_variable returned;
        bool done = false, hung = false;

        std::thread watchdog ([&] {
            std::unique_lock<std::mutex> lock (mutex);

            if (returned.wait_for (lock, std::chrono::seconds (10), [&] { return done; }))
                return;

            hung = true;
            const int drain = ::open (log.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            char buffer[4096];

            while (! returned.wait_for (lock, std::chrono::milliseconds (10), [&] { return done; }))
                while (drain >= 0 && ::read (drain, buffer, sizeof buffer) > 0) {}

            if (drain >= 0)
                ::close (drain);
        });

        appendLogLine (formatLogLine ("a record for the pipe", QRVLogLevel::info, std::nullopt, std::nullopt));

        {
            const std::lock_guard<std::mutex> lock (mutex);
            done = true;
        }

        returned.notify_all();
        watchdog.join();
        EXPECT_FALSE (hung) << "the append waited for the pipe's reader";

        if (pipeEnd >= 0)
            ::close (pipeEnd);

        ASSERT_TRUE (log.deleteFile());
        appendLogLine (formatLogLine (recordAfterwards, QRVLogLevel::info, std::nullopt, std::nullopt));

        const auto lines = LogFileLines::readWithoutTime();
        ASSERT_EQ (lines.size(), 2) << lines.joinIntoString ("\n");
        EXPECT_EQ (lines[0], "[T:Tarvex][WARN ] " + lostNote + "the log is not a regular file");
        EXPECT_EQ (lines[1], "[T:Tarvex][INFO ] " + recordAfterwards);
    }
}

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "foundation/logging/QRVLogFile.h"
#include "foundation/logging/QRVLogLevel.h"
#include "foundation/platform/QRVProductFolders.h"
#include "tests/support/LogFileLines.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/ScopedRefusingFileSystem.h"

#include <cstdlib>
#include <set>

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

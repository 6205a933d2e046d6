#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "foundation/logging/QRVLogFile.h"
#include "foundation/platform/QRVProductFolders.h"
#include "tests/support/LogFileLines.h"
#include "tests/support/ProcessorHarness.h"

#include <cstdlib>
#include <regex>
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
}

// Runs only in a child started by the test below: waits for the start signal so that all children
// begin at once, then creates and destroys its instances one after another.
TEST (SharedLogFileChild, DISABLED_CreatesInstances)
{
    const char* config = std::getenv (childConfigVariable);
    ASSERT_NE (config, nullptr);
    ::setenv ("XDG_CONFIG_HOME", config, 1);

    const auto signal = startSignal (juce::File (config));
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
    const auto config = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}));
    ASSERT_TRUE (config.isDirectory());
    startSignal (config).deleteFile();

    std::vector<std::unique_ptr<juce::ChildProcess>> children;
    ::setenv (childConfigVariable, config.getFullPathName().toRawUTF8(), 1);

    for (int i = 0; i < numProcesses; ++i)
    {
        auto child = std::make_unique<juce::ChildProcess>();
        const juce::StringArray arguments {
            juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
            "--gtest_filter=SharedLogFileChild.*",
            "--gtest_also_run_disabled_tests"
        };
        ASSERT_TRUE (child->start (arguments, juce::ChildProcess::wantStdOut));
        children.push_back (std::move (child));
    }

    ::unsetenv (childConfigVariable);
    juce::Thread::sleep (300);
    ASSERT_TRUE (startSignal (config).create());

    for (auto& child : children)
    {
        const auto output = child->readAllProcessOutput();
        EXPECT_TRUE (child->waitForProcessToFinish (60000));
        EXPECT_EQ (child->getExitCode(), 0u) << output;
        EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
    }

    const auto lines = LogFileLines::read();
    static const std::regex wholeLine (R"(^\[\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}(Z|[+-]\d{2}:\d{2}))"
                                       R"(:Tarvex(:[^:\]]*:[0-9a-f]{8})?\])"
                                       R"(\[(TRACE|DEBUG|INFO |WARN |ERROR|FOCUS)\]( .*)?$)");

    int begins = 0, ends = 0, torn = 0;
    std::set<juce::String> instanceIds;

    for (const auto& line : lines)
    {
        if (! std::regex_match (line.toStdString(), wholeLine))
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

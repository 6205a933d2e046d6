#include "tests/support/UserNamespaceRerun.h"

#include "tests/support/ScopedMountNamespace.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ThreadBacktraces.h"
#include "tests/support/WatchedChildProcess.h"

#include <gtest/gtest.h>

#if defined(__linux__)
#include <cstdlib>
#include <unistd.h>
#endif

namespace
{
    /** Set for the process started in the namespaces: its test prints its threads' backtraces if
        it crashes, and lets this process print them if it hangs. */
    constexpr char rerunVariable[] = "TARVEX_USER_NAMESPACE_RERUN";

    /** A bound on a hang alone: the test runs in seconds, and a child still running after two
        minutes waits for something it will never get. With the minute its backtraces may take,
        it stays below ctest's 300 s for the test. */
    constexpr std::chrono::seconds hangDeadline { 120 };

    /** The command that starts another one as root of new user and mount namespaces. The new
        process runs one test, so the shard of the tests this program may have been given stays
        out of it. env and unshare exec in place: the process started is the one that runs the
        command, under one process id. */
    juce::StringArray inUserNamespace (const juce::StringArray& command)
    {
        juce::StringArray arguments { "env",
                                      "-u",
                                      "GTEST_TOTAL_SHARDS",
                                      "-u",
                                      "GTEST_SHARD_INDEX",
                                      juce::String (rerunVariable) + "=1",
                                      "unshare",
                                      "--map-root-user",
                                      "--mount" };
        arguments.addArray (command);
        return arguments;
    }

    /** The test case the other run's XML report holds for the named test, if any. */
    const juce::XmlElement* findCase (const juce::XmlElement& report,
                                      const juce::String& suite,
                                      const juce::String& name)
    {
        for (const auto* testSuite : report.getChildWithTagNameIterator ("testsuite"))
            for (const auto* testCase : testSuite->getChildWithTagNameIterator ("testcase"))
                if (testCase->getStringAttribute ("classname") == suite
                    && testCase->getStringAttribute ("name") == name)
                    return testCase;

        return nullptr;
    }

    void skip (const juce::String& why) { GTEST_SKIP() << why; }

    /** Why no process can be started as root of user and mount namespaces of its own; empty when one can. */
    juce::String whyNoUserNamespace()
    {
        // Asked once: the answer does not change while the program runs.
        static const juce::String reason = [] {
            const auto probe = WatchedChildProcess::run (inUserNamespace ({ "true" }), hangDeadline);

            if (! probe.started)
                return "the command that makes them " + probe.ending;

            if (! probe.exitedWithZero || probe.output.isNotEmpty())
                return "no user namespace with a mount namespace here: " + probe.output.trim() + " (" + probe.ending
                       + ")";

            return juce::String();
        }();

        return reason;
    }
}

bool UserNamespaceRerun::ranTheTestThere()
{
#if defined(__linux__)
    if (::geteuid() == 0 || ScopedMountNamespace().isActive())
    {
        if (std::getenv (rerunVariable) != nullptr)
        {
            ThreadBacktraces::printOnCrash();
            ThreadBacktraces::allowTracingBy ((int) ::getppid());
        }

        return false;
    }

    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const juce::String suite (info->test_suite_name()), name (info->name());

    if (const auto why = whyNoUserNamespace(); why.isNotEmpty())
    {
        skip ("mounts of its own are root's, and " + why);
        return true;
    }

    const auto report = TestEnvironment::makeTempFolder ("user-namespace-run").getChildFile ("report.xml");
    juce::StringArray command { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                "--gtest_filter=" + suite + "." + name,
                                "--gtest_output=xml:" + report.getFullPathName() };

    // A disabled test runs only where it is asked for: unasked, the other run would list it as not
    // run, with no failure, and this one would pass a test that ran nowhere.
    if (GTEST_FLAG_GET (also_run_disabled_tests))
        command.add ("--gtest_also_run_disabled_tests");

    const auto outcome = WatchedChildProcess::run (inUserNamespace (command), hangDeadline);

    const auto xml = juce::XmlDocument::parse (report);
    const auto* testCase = xml != nullptr ? findCase (*xml, suite, name) : nullptr;

    // Each failure of the other run is one here (with its file and line); the last one carries
    // what that run printed, which a crash's or a hang's reader needs most.
    juce::StringArray failures;

    if (testCase == nullptr)
        failures.add ("the run in a user namespace reported no outcome: it " + outcome.ending);
    else if (testCase->getStringAttribute ("status") != "run")
        failures.add ("the run in a user namespace did not run the test: "
                      + testCase->getStringAttribute ("result") + " (it " + outcome.ending + ")");
    else
        for (const auto* failure : testCase->getChildWithTagNameIterator ("failure"))
            failures.add ("in a user namespace: " + failure->getAllSubText());

    if (failures.isEmpty() && ! outcome.exitedWithZero)
        failures.add ("the run in a user namespace " + outcome.ending);

    for (int i = 0; i < failures.size(); ++i)
        ADD_FAILURE() << failures[i]
                      << (i == failures.size() - 1 ? "\n\nwhat the run in a user namespace printed:\n" + outcome.output
                                                   : juce::String());

    if (failures.isEmpty() && testCase->getStringAttribute ("result") == "skipped")
    {
        const auto* skipped = testCase->getChildByName ("skipped");
        skip ("in a user namespace: "
              + (skipped != nullptr ? skipped->getStringAttribute ("message") : juce::String()));
    }

    return true;
#else
    return false;
#endif
}

#include "tests/support/UserNamespaceRerun.h"

#include "tests/support/ScopedMountNamespace.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace
{
    /** The command that starts another one as root of new user and mount namespaces. The new
        process runs one test, so the shard of the tests this program may have been given stays
        out of it. */
    juce::StringArray inUserNamespace (const juce::StringArray& command)
    {
        juce::StringArray arguments {
            "env", "-u", "GTEST_TOTAL_SHARDS", "-u", "GTEST_SHARD_INDEX", "unshare", "--map-root-user", "--mount"
        };
        arguments.addArray (command);
        return arguments;
    }

    struct Outcome
    {
        bool started = false;
        juce::String output;
        bool exitedWithZero = false;
    };

    Outcome run (const juce::StringArray& arguments)
    {
        Outcome outcome;
        juce::ChildProcess child;
        outcome.started = child.start (arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);

        if (outcome.started)
        {
            outcome.output = child.readAllProcessOutput();
            child.waitForProcessToFinish (-1);
            // A process ended by a signal reads as exit code 0 here; the callers do not rely on
            // the code alone.
            outcome.exitedWithZero = child.getExitCode() == 0;
        }

        return outcome;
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
            const auto probe = run (inUserNamespace ({ "true" }));

            if (! probe.started)
                return juce::String ("env could not be started");

            if (! probe.exitedWithZero || probe.output.isNotEmpty())
                return "no user namespace with a mount namespace here: " + probe.output.trim();

            return juce::String();
        }();

        return reason;
    }
}

bool UserNamespaceRerun::ranTheTestThere()
{
#if defined(__linux__)
    if (::geteuid() == 0 || ScopedMountNamespace().isActive())
        return false;

    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const juce::String suite (info->test_suite_name()), name (info->name());

    if (const auto why = whyNoUserNamespace(); why.isNotEmpty())
    {
        skip ("mounts of its own are root's, and " + why);
        return true;
    }

    const auto report = TestEnvironment::makeTempFolder ("user-namespace-run").getChildFile ("report.xml");
    const auto outcome =
        run (inUserNamespace ({ juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                "--gtest_filter=" + suite + "." + name,
                                "--gtest_output=xml:" + report.getFullPathName() }));

    const auto xml = juce::XmlDocument::parse (report);
    const auto* testCase = xml != nullptr ? findCase (*xml, suite, name) : nullptr;

    if (! outcome.started || testCase == nullptr)
    {
        ADD_FAILURE() << "the run in a user namespace reported no outcome:\n" << outcome.output;
        return true;
    }

    bool failed = false;

    for (const auto* failure : testCase->getChildWithTagNameIterator ("failure"))
    {
        ADD_FAILURE() << "in a user namespace: " << failure->getAllSubText();
        failed = true;
    }

    if (! failed && ! outcome.exitedWithZero)
        ADD_FAILURE() << "the run in a user namespace failed:\n" << outcome.output;
    else if (! failed && testCase->getStringAttribute ("result") == "skipped")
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

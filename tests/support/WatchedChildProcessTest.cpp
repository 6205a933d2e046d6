#include <gtest/gtest.h>

#include "tests/support/WatchedChildProcess.h"

#if defined(__linux__)
// Each way a child ends reads as itself: an exit code with all it printed in order, a signal that
// (unlike juce::ChildProcess's exit code) is no success, a hang that is killed rather than waited
// out, and a program that cannot start. The sleeping child never ends by itself, so its one-second
// deadline decides nothing but how soon the test finds it hung.
TEST (WatchedChildProcess, TellsEachWayAChildEnds)
{
    struct Row
    {
        const char* what;
        juce::StringArray command;
        int deadlineSeconds;
        bool started, hung, exitedWithZero;
        const char* ending;
        const char* output;
    };

    // clang-format off
    const Row rows[] {
        { "prints on both streams and exits", { "sh", "-c", "echo one; echo two >&2; echo three; exit 3" }, 120,
          true, false, false, "exited with code 3", "one\ntwo\nthree\n" },
        { "exits with 0", { "sh", "-c", "echo fine" }, 120,
          true, false, true, "exited with code 0", "fine\n" },
        { "crashes", { "sh", "-c", "echo before; kill -SEGV $$" }, 120,
          true, false, false, "ended by signal 11 (SEGV)", "before\n" },
        { "hangs", { "sh", "-c", "echo waiting; exec sleep 600" }, 1,
          true, true, false, "hung: still running after 1 s", "waiting\n" },
        { "does not exist", { "/nonexistent/program" }, 120,
          false, false, false, "could not be started: /nonexistent/program", "" },
    };
    // clang-format on

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto outcome = WatchedChildProcess::run (row.command, std::chrono::seconds (row.deadlineSeconds));

        EXPECT_EQ (outcome.started, row.started);
        EXPECT_EQ (outcome.hung, row.hung);
        EXPECT_EQ (outcome.exitedWithZero, row.exitedWithZero);
        EXPECT_TRUE (outcome.ending.startsWith (row.ending)) << outcome.ending;
        EXPECT_EQ (outcome.output, row.output);
    }
}
#endif

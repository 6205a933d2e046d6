#include <gtest/gtest.h>

#include "network/QRVPlatformHttp.h"
#include "tests/network/HttpSetUpHold.h"
#include "tests/network/ThreadNiceness.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

#if JUCE_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

// The HTTP library's set-up is tens of milliseconds of work, once per process, during which the
// dynamic loader's lock is held: every thread the host creates, and every library it loads,
// meanwhile waits for it. It runs at the priority of the thread that starts it, never lower, so
// that those waits last no longer than the set-up itself; and on a thread of its own, so that
// starting it waits for nothing.

#if JUCE_LINUX
namespace
{
    struct PriorityCase
    {
        const char* name;
        int callerStepsDown; // how far the starting thread lowers itself first
    };

    class HttpSetUpStart : public ::testing::TestWithParam<PriorityCase>
    {};
}

TEST_P (HttpSetUpStart, ReturnsAtOnceAndSetsUpOnAThreadOfItsOwnAtTheStartersPriority)
{
    // Each case is a process of its own: the set-up happens once per process.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    const auto steps = GetParam().callerStepsDown;

    EXPECT_EXIT (
        {
            ::setpriority (PRIO_PROCESS, (id_t)::gettid(), std::min (nicenessOfThisThread() + steps, 19));
            const auto starterNiceness = nicenessOfThisThread();
            auto& hold = HttpSetUpHold::get();
            const auto fail = [&hold] (int code) {
                hold.release(); // the process's end waits for a set-up under way
                std::exit (code);
            };

            QRVPlatformHttp::setSetUpHookForTests (&HttpSetUpHold::holdHere);
            QRVPlatformHttp::startSetUp(); // returns although the set-up is held

            if (! hold.waitUntilHeld() || QRVPlatformHttp::isSetUp())
                fail (3);

            if (hold.heldThread() == std::this_thread::get_id() || hold.heldThreadsNiceness() != starterNiceness)
                fail (4);

            QRVPlatformHttp::startSetUp(); // started already: nothing more
            hold.release();

            // The library is installed wherever these tests run.
            if (! QRVPlatformHttp::isAvailable() || ! QRVPlatformHttp::isSetUp())
                std::exit (5);

            std::exit (nicenessOfThisThread() == starterNiceness ? 0 : 6);
        },
        ::testing::ExitedWithCode (0),
        "");
}

// clang-format off
const PriorityCase priorityCases[] = {
    { "AtItsOwnPriority", 0 },
    { "AlreadyLow", 5 },
};
// clang-format on

INSTANTIATE_TEST_SUITE_P (QRVPlatformHttp,
                          HttpSetUpStart,
                          ::testing::ValuesIn (priorityCases),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });
#endif
